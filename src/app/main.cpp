/*
 * Turns the command line into one headless or windowed run, whose result becomes the exit code;
 * refused options end with 2 before it.
 */
#include <cstdio>
#include <iostream>
#include <string>

#include "app/CommandLine.hpp"
#include "app/HeadlessRunner.hpp"
#include "platform/storage/FileWriter.hpp"
#ifdef SHAPEFALL_HAS_SDL
#include "app/WindowRunner.hpp"
#endif

int main(int argc, char** argv) {
  std::string error;
  auto options = app::CommandLine::parse(argc, argv, error);
  if (!options) {
    std::fprintf(stderr, "shapefall: %s\n", error.c_str());
    return 2;
  }
  // Every save handed to the writer is on disk before the process ends.
  struct DrainSaves {
    // The runner in a return statement is a temporary destroyed before this local, so saves queued
    // as it ends are drained too.
    ~DrainSaves() { platform::FileWriter::current().drain(); }
  } drainSaves;
  if (options->help) {
    std::printf("%s\n", app::CommandLine::usage());
    return 0;
  }
  if (const auto problem = options->pathProblem()) {
    std::fprintf(stderr, "shapefall: %s\n", problem->c_str());
    return 2;
  }
  if (options->mode == app::CommandLine::Mode::Headless) {
    return app::HeadlessRunner(*options).run(std::cout);
  }
#ifdef SHAPEFALL_HAS_SDL
  return app::WindowRunner(*options).run(std::cout, std::cerr);
#else
  // Repeats the text of WindowRunner::kNoDisplay, whose header is included only with SDL.
  std::fprintf(stderr, "no display: run with --headless, or under xvfb-run\n");
  return 1;
#endif
}
