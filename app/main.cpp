// tumbler: the game. A window at the main menu by default; --headless runs
// without one (tests, benchmarks, servers).
#include <CLI/CLI.hpp>

#include <cstdio>
#include <iostream>

#include "core/app/App.h"
#include "engine/Application.h"
#include "engine/Log.h"
#include "engine/input/ScriptedInput.h"

// Turns the command line into engine options, boots the game and returns the exit code of its run.
// Parsing fills one options object, which the application takes when it is built; booting comes
// next, then the optional input script, then the main loop. A failed boot or script start prints
// the reason to stderr and returns 2.
int main(int argc, char** argv) {
  CLI::App cli{"Tumbler: steer a jointed stickman through hand-made levels."};
  engine::AppOptions opt;
  cli.add_flag("--headless", opt.headless, "Run without a window or audio device");
  cli.add_option("--scene", opt.scene, "Scene to start in")->capture_default_str();
  cli.add_option("--frames", opt.frames, "Stop after N frames")->check(CLI::NonNegativeNumber);
  cli.add_flag("--realtime", opt.realtime, "Pace headless frames to the wall clock");
  cli.add_flag("--fixed-step", opt.fixedStep, "Step every frame by the fixed frame time, in a window too");
  cli.add_option("--data-dir", opt.dataDir, "Folder for saves, settings, maps and logs");
  cli.add_option("--server", opt.server, "Master server HOST:PORT");
  cli.add_option("--screenshot", opt.screenshot, "Write a PNG of the last frame to FILE");
  std::string autoplay;
  cli.add_option("--autoplay", autoplay, "Drive the game with an input script (default: the demo script)")->expected(0, 1);
  cli.add_flag("--dev", opt.dev, "Development features (map editor menu, cheats in debug builds)");
  try {
    cli.parse(argc, argv);
  } catch (const CLI::ParseError& e) {
    // CLI11 also reports --help by throwing, so this prints either the help or the error and
    // returns the matching exit code.
    return cli.exit(e);
  }
  App::isEditor = opt.dev;
  engine::Application app(opt);
  std::string error;
  if (!app.Boot(&error)) {
    std::fprintf(stderr, "tumbler: %s\n", error.c_str());
    return 2;
  }
  // The option may be given without a value, so its count, not the string, tells whether autoplay
  // was asked for.
  if (cli.count("--autoplay") && !engine::ScriptedInput::StartAutoplay(autoplay, &error)) {
    std::fprintf(stderr, "tumbler: %s\n", error.c_str());
    return 2;
  }
  return app.Run();
}
