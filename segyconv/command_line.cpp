#include "segyconv/command_line.h"

#include <algorithm>
#include <charconv>
#include <optional>
#include <string_view>
#include <utility>

#include "segy/sample_formats.h"
#include "segyconv/source_layout.h"

namespace segyconv {

namespace {

using segy_standard::ByteOrder;

// A whole decimal number from 1 to `max`.
std::optional<int> Number(const std::string& text, int max) {
  int value = 0;
  const char* last = text.data() + text.size();
  const auto [ptr, ec] = std::from_chars(text.data(), last, value);
  if (ec != std::errc() || ptr != last || value < 1 || value > max) {
    return std::nullopt;
  }
  return value;
}

// Empty when the value is taken, else what is wrong with it.
using Apply = std::string (*)(CommandLine&, const std::string&);

struct Option {
  std::string_view Short; // empty: none
  std::string_view Long;
  bool TakesValue;
  Apply Set; // for options without a value, the value is empty
};

constexpr Option Options[] = {
    {"-f", "--force", false,
     [](CommandLine& l, const std::string&) { return l.Force = true, std::string(); }},
    {"-q", "--quiet", false,
     [](CommandLine& l, const std::string&) { return l.Quiet = true, std::string(); }},
    {"", "--info", false,
     [](CommandLine& l, const std::string&) {
       return l.Do = CommandLine::Action::Info, std::string();
     }},
    {"", "--headers", true,
     [](CommandLine& l, const std::string& v) {
       l.Do = CommandLine::Action::Headers;
       l.Output = v;
       return v.empty() ? std::string("--headers needs the name of the CSV file") : std::string();
     }},
    {"", "--json", false,
     [](CommandLine& l, const std::string&) { return l.Json = true, std::string(); }},
    {"-d", "--folder", true,
     [](CommandLine& l, const std::string& v) {
       l.OutputFolder = v;
       return v.empty() ? std::string("-d needs the name of the output folder") : std::string();
     }},
    {"", "--descale", false,
     [](CommandLine& l, const std::string&) { return l.Descale = true, std::string(); }},
    {"", "--pad", false,
     [](CommandLine& l, const std::string&) { return l.Given.Pad = true, std::string(); }},
    {"", "--byte-order", true,
     [](CommandLine& l, const std::string& v) {
       if (v != "big" && v != "little") {
         return std::string("--byte-order takes big or little, not ") + v;
       }
       l.Given.Order = v == "big" ? ByteOrder::BigEndian : ByteOrder::LittleEndian;
       return std::string();
     }},
    {"", "--format", true,
     [](CommandLine& l, const std::string& v) {
       for (const FormatName& name : FormatNames) {
         if (v == name.Name) {
           l.Given.FormatCode = name.Code;
           return std::string();
         }
       }
       const std::optional<int> code = Number(v, 255);
       if (!code || segy_standard::FindSampleFormat(*code) == nullptr) {
         return "--format takes a data sample format code of the standard or a name (ibm, "
                "ieee, int32, ...), not " +
                v;
       }
       l.Given.FormatCode = *code;
       return std::string();
     }},
    {"", "--samples", true,
     [](CommandLine& l, const std::string& v) {
       l.Given.SampleCount = Number(v, MaxSampleCount);
       return l.Given.SampleCount ? std::string()
                                  : "--samples takes a whole number from 1 to " +
                                        std::to_string(MaxSampleCount) + ", not " + v;
     }},
    {"", "--interval", true,
     [](CommandLine& l, const std::string& v) {
       l.Given.SampleInterval = Number(v, MaxSampleInterval);
       return l.Given.SampleInterval ? std::string()
                                     : "--interval takes whole microseconds from 1 to " +
                                           std::to_string(MaxSampleInterval) + ", not " + v;
     }},
};

const Option* FindOption(std::string_view name) {
  for (const Option& option : Options) {
    if (name == option.Long || (!option.Short.empty() && name == option.Short)) {
      return &option;
    }
  }
  return nullptr;
}

} // namespace

CommandLine ParseCommandLine(const std::vector<std::string>& arguments) {
  CommandLine line;
  line.Do = CommandLine::Action::Convert;
  const auto usage = [&line](std::string error) {
    line.Do = CommandLine::Action::UsageError;
    line.Error = std::move(error);
    return line;
  };
  std::vector<std::string> operands;
  std::vector<const Option*> given;
  bool options = true;
  for (std::size_t i = 0; i < arguments.size(); ++i) {
    const std::string& a = arguments[i];
    if (options && a == "--") {
      options = false;
    } else if (options && (a == "-h" || a == "--help")) {
      line.Do = CommandLine::Action::Help;
      return line;
    } else if (options && (a == "-V" || a == "--version")) {
      line.Do = CommandLine::Action::Version;
      return line;
    } else if (options && a.size() > 1 && a[0] == '-') {
      const std::size_t equals = a.find('=');
      const Option* option = FindOption(std::string_view(a).substr(0, equals));
      if (option == nullptr || (!option->TakesValue && equals != std::string::npos)) {
        return usage("unknown option " + a);
      }
      // A second value would silently win over the first.
      if (std::find(given.begin(), given.end(), option) != given.end()) {
        return usage(std::string(option->Long) + " given twice");
      }
      given.push_back(option);
      std::string value;
      if (option->TakesValue) {
        if (equals != std::string::npos) {
          value = a.substr(equals + 1);
        } else if (i + 1 < arguments.size()) {
          value = arguments[++i];
        } else {
          return usage(std::string(option->Long) + " needs a value");
        }
      }
      if (std::string error = option->Set(line, value); !error.empty()) {
        return usage(std::move(error));
      }
    } else {
      operands.push_back(a);
    }
  }
  const auto named = [&given](std::string_view name) {
    return std::find_if(given.begin(), given.end(),
                        [name](const Option* o) { return o->Long == name; }) != given.end();
  };
  if (named("--info") && named("--headers")) {
    return usage("--info and --headers do not go together");
  }
  if (!line.OutputFolder.empty()) {
    if (line.Do != CommandLine::Action::Convert) {
      return usage("-d goes with neither --info nor --headers");
    }
    if (operands.empty()) {
      return usage("INPUT is needed");
    }
    for (const std::string& operand : operands) {
      if (operand.empty()) {
        return usage("a file name is empty");
      }
    }
    line.Inputs = std::move(operands);
    return line;
  }
  const bool info = line.Do == CommandLine::Action::Info;
  const bool oneFile = info || line.Do == CommandLine::Action::Headers;
  const std::size_t needed = oneFile ? 1 : 2;
  if (line.Json && !info) {
    return usage("--json goes with --info");
  }
  if (operands.size() != needed) {
    return usage(operands.size() < needed
                     ? (oneFile ? "INPUT is needed" : "INPUT and OUTPUT are needed")
                     : (info      ? "--info takes one file"
                        : oneFile ? "--headers takes one INPUT"
                                  : "too many files given"));
  }
  for (const std::string& operand : operands) {
    if (operand.empty()) {
      return usage("a file name is empty");
    }
  }
  line.Input = operands[0];
  if (!oneFile) {
    line.Output = operands[1];
  }
  return line;
}

} // namespace segyconv
