// Log: the one function the game writes its lines to. Lines go to stderr and, once a file is
// set, to the log file. Tests capture lines with a sink.
#pragma once

#include <functional>
#include <string>

namespace Platform::Log {

void Write(const std::string& line);
// Platform diagnostics (load errors, warnings) share the channel with a prefix.
void Error(const std::string& line);
void Warning(const std::string& line);

void SetFile(const std::string& path);
void SetEchoToStderr(bool echo);
// Every line also goes to `sink` while it is set (tests); pass nullptr to remove it.
void SetSink(std::function<void(const std::string&)> sink);

}  // namespace Platform::Log
