// The browser build's entry point (the desktop's is main.cpp): the same
// command line, taken from the page's query string, and the page hears the
// exit code, since returning from main ends nothing in a browser.
#include <cstdio>
#include <string>

#include "app/CommandLine.hpp"
#include "app/WebRunner.hpp"
#include "platform/web/WebPage.hpp"

int main(int argc, char** argv) {
  std::string error;
  auto options = app::CommandLine::parse(argc, argv, error);
  if (!options) {
    std::fprintf(stderr, "shapefall: %s\n", error.c_str());
    platform::web::WebPage::exited(2);
    return 2;
  }
  return app::WebRunner::start(*options);
}
