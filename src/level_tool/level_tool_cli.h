// The command line of house-escape-level:
//   house-escape-level prepare FILE --run CLASS.OPERATION [--run ...] [--assets DIR]
// Exit status: 0 done (or nothing to change), 1 the file or the operation failed, 2 bad usage
// or an unknown operation (the known ones are listed).
#pragma once

#include <iosfwd>
#include <string>
#include <vector>

namespace LevelTool {

int RunLevelTool(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);
std::string UsageText();

}  // namespace LevelTool
