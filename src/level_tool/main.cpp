// house-escape-level: the level designer's tool. Runs preparation operations on scene files.
#include <iostream>
#include <string>
#include <vector>

#include "level_tool/level_tool_cli.h"

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  return LevelTool::RunLevelTool(args, std::cout, std::cerr);
}
