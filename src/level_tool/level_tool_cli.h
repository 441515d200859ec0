// The command line of house-escape-level:
//   house-escape-level prepare FILE --run CLASS.OPERATION [--run ...] [--assets DIR]
//   house-escape-level validate FILE [FILE...] [--assets DIR]
// Exit status: 0 done (or nothing to change, or no fault), 1 the file, the operation or a check failed, 2 bad usage
// or an unknown operation (the known ones are listed).
#pragma once

#include <iosfwd>
#include <string>
#include <vector>

namespace LevelTool {

int RunLevelTool(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);
std::string UsageText();

}  // namespace LevelTool
