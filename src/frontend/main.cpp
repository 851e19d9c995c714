// Program start: colours first, then the window (or the headless driver).
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iostream>
#include <optional>
#include <string>
#include <utility>

#include "Version.h"
#include "app/Seed.h"
#include "frontend/window/WindowModule.h"
#include "frontend/headless/ScriptDriver.h"
#include "platform/Assets.h"
#include "platform/FilePlaces.h"
#include "platform/Files.h"
#include "platform/Platform.h"
#include "report/Report.h"
#include "sim/MapFile.h"
#include "sim/MapRegistry.h"
#include "ui/Colours.h"
#include "frontend/window/SdlWindow.h"

namespace {

// The caller picks the stream: standard output when help was asked for, the error stream when the
// command line was wrong, so that piped output holds no usage text by surprise.
void Usage(std::FILE* f) {
  std::fprintf(f,
               "Usage: tarmivo [--training | --replay FILE] [--seed N] [--scale N] [--fullscreen] [--game-volume]\n"
               "               [--autopilot] [--headless [--script FILE]] [--report FILE ...] [--version] [--help]\n"
               "               [--map FILE] [--check-map FILE] [--export-map NAME]\n"
               "  --training       start with the training shift: ten short lessons on the live scope\n"
               "  --seed N         seed the random generator (the same seed and keys replay a shift exactly)\n"
               "  --scale N        draw the picture N times larger (default: the largest that fits; 1.5 on 1920 x 1080)\n"
               "                   the window can be resized; Alt+Enter switches to fullscreen and back\n"
               "  --fullscreen     fill the screen, keeping the picture's proportions\n"
               "  --game-volume    the volume keys change the game's own volume, not the system's\n"
               "                   (also [Main] Volume=Game in the settings file)\n"
               "  --replay FILE    start straight into the replay of a saved shift\n"
               "  --headless       run without a window, reading driver commands (headless.md)\n"
               "  --script FILE    read the driver commands from FILE instead of standard input\n"
               "  --autopilot      the autopilot plays the career, menus included, for people to watch\n"
               "  --map FILE       a free shift on a map file: its job levels first; logged, and the\n"
               "                   career stays as it is (docs/maps.md)\n"
               "  --check-map FILE check a map file and print every problem with its line (docs/maps.md);\n"
               "                   exit 0 when the map can be played, 1 otherwise\n"
               "  --export-map NAME  write a built-in map (Atlanta, Denver, Dallas, New York, Washington,\n"
               "                   London) as a map file on standard output\n"
               "  --version        print the version\n"
               "  --report FILE [--format text|markdown|json|png] [--out FILE]\n"
               "                   replay a saved shift without a window and print its debrief, or draw its\n"
               "                   picture (png), on standard output or into the --out file (report.md)\n"
               "Documents: README.md, headless.md and report.md are in /usr/share/doc/tarmivo when installed,\n"
               "in the sources' docs/ folder (the README at its top) otherwise.\n"
               "Files: run from its own folder, the game reads ./Tarmivo.ini and saves replays in Replays/\n"
               "beside the program; installed, it uses ~/.config/tarmivo/Tarmivo.ini (Tarmivo.career beside\n"
               "it) and ~/.local/share/tarmivo/Replays ($XDG_CONFIG_HOME, $XDG_DATA_HOME when set).\n");
}

// Returns the process exit status. The name is compared with the built-in maps only when the file
// itself reads as playable, so a clash is never added to a list of the file's own problems. It is
// reported at the line that gives the name.
int CheckMap(const std::string& path) {
  TMapReading reading = MapFile::ReadFile(path);
  // The game finds its own six maps by name before any file.
  if (reading.Playable() && CreateMapByName(reading.Map.Name))
    reading.Problems.push_back({reading.Map.NameLine, "the name " + reading.Map.Name +
                                                          " is one of the game's own maps: give the map a name of its own"});
  if (!reading.Playable()) {
    // The problems are the answer that was asked for, so they go to standard output and not to the
    // error stream.
    std::fputs(MapFile::FormatProblems(path, reading).c_str(), stdout);
    return 1;
  }
  std::printf("%s: the map \"%s\" can be played\n", path.c_str(), reading.Map.Name.c_str());
  return 0;
}

// Returns the process exit status. Only the map's text goes to standard output and a wrong name is
// reported on the error stream, so the output can be redirected straight into a map file.
int ExportMap(const std::string& name) {
  const std::optional<TMapData> map = DescribeBuiltInMap(name);
  if (!map) {
    std::fprintf(stderr, "tarmivo: no built-in map is named \"%s\"\n", name.c_str());
    return 1;
  }
  std::fputs(MapFile::Write(*map).c_str(), stdout);
  return 0;
}

}  // namespace

// Reads the options from left to right, then takes one path: a report, the headless driver or the
// window. --check-map, --export-map, --version and --help act as soon as they are met, so what
// follows them is not looked at: "--version --nonsense" prints the version and exits 0, while
// "--nonsense --version" exits 2. A value option given twice keeps its last value.
int main(int argc, char** argv) {
  bool headless = false;
  std::string script;
  THeadlessOptions options;
  TWindowOptions windowOptions;
  std::optional<std::string> report;
  std::optional<std::string> reportFormat;
  std::optional<std::string> reportOut;
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    // An option that takes a value, given last or followed by another option.
    if ((a == "--script" || a == "--seed" || a == "--scale" || a == "--replay" || a == "--report" ||
         a == "--format" || a == "--out" || a == "--map" || a == "--check-map" || a == "--export-map") &&
        (i + 1 >= argc || std::strncmp(argv[i + 1], "--", 2) == 0)) {
      // The branches below take their value with argv[++i] and no test of their own, so a new
      // option with a value must join the list above or it could read past the end. Only two
      // dashes mark an option: "--seed -5" gets through here and is left to ParseSeed, and a file
      // whose name begins with two dashes has to be given as "./--name".
      std::fprintf(stderr, "tarmivo: %s needs a value\n", a.c_str());
      Usage(stderr);
      return 2;
    }
    if (a == "--headless") {
      headless = true;
    } else if (a == "--script") {
      script = argv[++i];
    } else if (a == "--seed") {
      unsigned long long n;
      // n has no value until ParseSeed accepts the text, so it is read only after this test.
      if (!ParseSeed(argv[++i], n)) {
        std::fprintf(stderr, "tarmivo: --seed needs a non-negative whole number\n");
        return 2;
      }
      options.seed = n;
    } else if (a == "--report" || a == "--format") {
      (a == "--report" ? report : reportFormat) = argv[++i];
    } else if (a == "--out") {
      reportOut = argv[++i];
    } else if (a == "--scale") {
      const std::string v = argv[++i];
      // Exactly one digit from 1 to 9 passes: "0", "12" and "1.5" are all refused. That lets the
      // subtraction below do the conversion, '3' - '0' being 3.
      if (v.size() != 1 || v[0] < '1' || v[0] > '9') {
        std::fprintf(stderr, "tarmivo: --scale needs a whole number from 1 to 9\n");
        Usage(stderr);
        return 2;
      }
      windowOptions.scale = v[0] - '0';
    } else if (a == "--check-map") {
      return CheckMap(argv[++i]);
    } else if (a == "--export-map") {
      return ExportMap(argv[++i]);
    } else if (a == "--map") {
      options.map = argv[++i];
    } else if (a == "--replay") {
      options.replay = argv[++i];
    } else if (a == "--training") {
      // Set for both front ends, because --headless may still come later on the line.
      options.training = true;
      windowOptions.training = true;
    } else if (a == "--game-volume") {
      windowOptions.gameVolume = true;
    } else if (a == "--fullscreen") {
      windowOptions.fullscreen = true;
    } else if (a == "--autopilot") {
      options.autopilot = true;
      windowOptions.autopilot = true;
    } else if (a == "--version") {
      const std::string assets = Platform::FindAssetFolder();
      // A missing asset folder is only mentioned here; the exit status stays 0.
      std::printf("tarmivo %s\nassets: %s\n", TARMIVO_VERSION, assets.empty() ? "(none found)" : assets.c_str());
      return 0;
    } else if (a == "--help" || a == "-h") {
      Usage(stdout);
      return 0;
    } else {
      // A bare word, such as a file name without its option, ends up here too.
      std::fprintf(stderr, "tarmivo: unknown option '%s'\n", a.c_str());
      Usage(stderr);
      return 2;
    }
  }

  // --format or --out alone also leads in here, so that it is refused for want of --report instead
  // of being ignored.
  if (report || reportFormat || reportOut) {
    TReportFormat format = TReportFormat::Text;
    // An empty argument passes the value check in the loop, since it is there and does not begin
    // with two dashes.
    if (reportOut && reportOut->empty()) {
      std::fprintf(stderr, "tarmivo: --out needs a file name\n");
      Usage(stderr);
      return 2;
    }
    // ParseReportFormat runs only when both a report and a format were given; without --format the
    // format stays Text. Inside the branch, a report that is present therefore means the format
    // was the fault, which is why reportFormat can be read there. With both --format and --out but
    // no --report, the message names --format.
    if (!report || (reportFormat && !ParseReportFormat(*reportFormat, format))) {
      if (report) std::fprintf(stderr, "tarmivo: unknown report format '%s'\n", reportFormat->c_str());
      else std::fprintf(stderr, "tarmivo: %s needs --report FILE\n", reportFormat ? "--format" : "--out");
      Usage(stderr);
      return 2;
    }
    // A report returns before the settings path and the colours are set up, so neither step below
    // happens for it. The seed is passed on as it is, possibly unset.
    const int status = RunReport(*report, format, options.seed, std::cout, std::cerr, reportOut.value_or(""));
    if (status == 2) Usage(stderr);
    return status;
  }

  // The settings file of a game run from its folder is the current folder's; an
  // installed game keeps it in the player's XDG config folder.
  SetSettingsPath(Platform::FilePlaces().Settings);
  // The very first start (no settings file yet) offers the training.
  windowOptions.offerTraining = !Platform::FileExists(SettingsPath());
  // Has to follow both steps above: the path must be known by now, and the test for a first start
  // is already made, so nothing done here can alter its result.
  InitColourScheme();
  // A damaged settings file costs at most some colours: one line for whoever started
  // the game from a terminal, and no box to click away at every start.
  const std::string settings = TakeSettingsMessage();
  if (!settings.empty()) std::fprintf(stderr, "tarmivo: %s\n", settings.c_str());
  // The option and the settings file can each turn this on, and neither turns it off again.
  if (GameVolumeAsked()) windowOptions.gameVolume = true;

  if (headless) {
    options.journal = true;
    // Without --script the commands come from standard input. Either way the driver's result
    // becomes the exit status.
    if (script.empty()) return RunHeadless(std::cin, std::cout, std::cerr, options);
    std::ifstream in(script);
    if (!in) {
      std::fprintf(stderr, "tarmivo: cannot open script '%s': %s\n", script.c_str(), std::strerror(errno));
      return 2;
    }
    return RunHeadless(in, std::cout, std::cerr, options);
  }
#ifdef TARMIVO_HAVE_SDL
  // These three were gathered in the headless options and are handed to the window only here. A
  // replay or a map then overrides --training in the window: "--training --map FILE" opens with
  // the map.
  windowOptions.seed = options.seed;
  windowOptions.replay = options.replay;
  windowOptions.map = options.map;
  if (options.replay || options.map) windowOptions.training = false;
#ifdef TARMIVO_WINDOW_MODULE
  // Beside the program in the build tree; in the private library folder when installed;
  // where it was built for a program copied elsewhere (as the assets are found).
  return RunWindowModule({Platform::ProgramFolder() + "/" TARMIVO_WINDOW_MODULE,
                          Platform::ProgramFolder() + "/" TARMIVO_WINDOW_MODULE_INSTALLED "/" TARMIVO_WINDOW_MODULE,
                          TARMIVO_WINDOW_MODULE_BUILT},
                         windowOptions);
#else
  return RunSdlWindow(windowOptions);
#endif
#else
  // Reached only when a window was wanted: reports, map checks and headless runs have returned by
  // now and work in such a build too. The status is 1 and not 2, as the command line itself was
  // right.
  std::fprintf(stderr, "tarmivo: this build has no window; run with --headless (see headless.md)\n");
  return 1;
#endif
}
