// Wavoscan: a viewer for little-endian SEG-Y traces and their power spectra.

#include "platform/forms/application.h"
#include "viewer/startup.h"

int main() {
  TApplication application;
  Application->Initialize();
  CreateWavoscanForms();
  Application->Run();
  return 0;
}
