// refraction-model: layered models against picked first arrivals.

#include <csignal>
#include <string>
#include <vector>

#include "model/refraction_model_commands.h"

int main(int argc, char** argv) {
  // A closed pipe or a file size limit is a failed write we report, not a silent death.
  std::signal(SIGPIPE, SIG_IGN);
  std::signal(SIGXFSZ, SIG_IGN);
  return model::RunRefractionModel(
      std::vector<std::string>(argv + (argc > 0 ? 1 : 0), argv + argc));
}
