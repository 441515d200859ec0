/*
 * Turns an argument list into an exit status for the two commands, prepare and validate.
 * RunLevelTool picks the command from args[0], a parser fills an argument struct or an error
 * string, and the command then builds a World, opens the file through LevelFile and works on the
 * loaded scene. prepare takes one file, applies the named operations in memory and replaces the
 * file only when the resulting text differs. validate takes several files, gives each a world of
 * its own and prints the faults found.
 */
#include "level_tool/level_tool_cli.h"

#include <ostream>

#include "game/game_types.h"
#include "level_tool/atomic_file.h"
#include "level_tool/level_file.h"
#include "level_tool/level_validator.h"
#include "level_tool/preparation_registry.h"
#include "platform/core/world.h"

namespace LevelTool {

namespace {

constexpr int kOk = 0;
constexpr int kFailed = 1;
constexpr int kUsage = 2;

struct PrepareArgs {
  std::string file;
  std::vector<std::string> operations;
  std::string assetsDir;
};

// Returns true exactly when error is still empty, so the caller must pass in an empty string. The
// loop starts at 1 because args[0] is the command word; options and FILE may come in any order.
bool ParsePrepare(const std::vector<std::string>& args, PrepareArgs& out, std::string& error) {
  for (size_t i = 1; i < args.size(); ++i) {
    const std::string& a = args[i];
    if (a == "--run" || a == "--assets") {
      // The next argument is the value whatever it looks like: "--run --assets" gives an operation
      // named "--assets".
      if (i + 1 >= args.size()) {
        error = a + " needs a value";
        return false;
      }
      (a == "--run" ? out.operations.emplace_back() : out.assetsDir) = args[++i];
    } else if (!a.empty() && a[0] == '-') {
      error = "unknown option " + a;
      return false;
    } else if (out.file.empty()) {
      // An empty argument lands here too and leaves file empty, so the test after the loop still
      // reports a missing FILE.
      out.file = a;
    } else {
      error = "one FILE only (" + a + ")";
      return false;
    }
  }
  if (out.file.empty()) error = "prepare needs a FILE";
  else if (out.operations.empty()) error = "prepare needs at least one --run CLASS.OPERATION";
  return error.empty();
}

int Prepare(const PrepareArgs& a, std::ostream& out, std::ostream& err) {
  const PreparationRegistry registry = PreparationRegistry::Builtin();
  // Every name is checked before the file is touched.
  for (const std::string& name : a.operations) {
    // The loop that runs the operations dereferences Find's result without a test and relies on
    // this check having covered every name.
    if (registry.Find(name)) continue;
    err << "house-escape-level: unknown operation \"" << name << "\"; known operations:\n";
    for (const std::string& known : registry.Names()) err << "  " << known << "\n";
    return kUsage;
  }
  Com::Vostrane::RegisterGameTypes();
  Platform::WorldOptions options;
  options.assetsDir = a.assetsDir;
  Platform::World world(options);
  std::string error;
  auto level = LevelFile::Open(world, a.file, error);
  if (!level) {
    err << "house-escape-level: " << error << "\n";
    return kFailed;
  }
  for (const std::string& name : a.operations) {
    int ran = (*registry.Find(name))(level->GetScene());
    // A count of 0 ends the command before anything is written, so changes made by earlier
    // operations exist only in memory and are dropped with the scene.
    if (ran == 0) {
      err << "house-escape-level: " << a.file << ": " << name << ": no active " << name.substr(0, name.find('.'))
          << " in the scene; file left as it was\n";
      return kFailed;
    }
    out << name << ": ran on " << ran << (ran == 1 ? " script" : " scripts") << "\n";
  }
  const std::string text = level->Text();
  // The whole text is compared, layout included: a file indented differently from Text() is
  // rewritten even when no operation changed a value.
  if (text == level->OriginalText()) {
    out << a.file << ": unchanged\n";
    return kOk;
  }
  if (!AtomicFile::Replace(a.file, text, true, error)) {
    err << "house-escape-level: " << error << "\n";
    return kFailed;
  }
  out << a.file << ": written (the old file is " << AtomicFile::BackupPath(a.file) << ")\n";
  return kOk;
}

struct ValidateArgs {
  std::vector<std::string> files;
  std::string assetsDir;
};

// Unlike in ParsePrepare, every argument that is not an option is one more FILE. Order and repeats
// are kept, so a file named twice is checked twice.
bool ParseValidate(const std::vector<std::string>& args, ValidateArgs& out, std::string& error) {
  for (size_t i = 1; i < args.size(); ++i) {
    const std::string& a = args[i];
    if (a == "--assets") {
      if (i + 1 >= args.size()) {
        error = a + " needs a value";
        return false;
      }
      out.assetsDir = args[++i];
    } else if (!a.empty() && a[0] == '-') {
      error = "unknown option " + a;
      return false;
    } else {
      out.files.push_back(a);
    }
  }
  if (out.files.empty()) error = "validate needs a FILE";
  return error.empty();
}

// The level is the scene the game manager runs in; other scenes get the checks of the classes
// they hold.
bool IsLevel(const Platform::Scene& scene) {
  // The name alone is enough, so a "01_Level" that has lost its GameManager still gets the level
  // checks and the loss is reported.
  if (scene.Name() == "01_Level") return true;
  for (auto& e : scene.Entities())
    for (auto& c : e->Components())
      if (c->TypeName() == "GameManager") return true;
  return false;
}

// failed counts files, not faults: one file with two faults and one that does not load make 2, and
// the status is kFailed. Notes go to err and do not count, so a file with notes alone is still
// "ok".
int Validate(const ValidateArgs& a, std::ostream& out, std::ostream& err) {
  Com::Vostrane::RegisterGameTypes();
  int failed = 0;
  for (const std::string& file : a.files) {
    Platform::WorldOptions options;
    options.assetsDir = a.assetsDir;
    Platform::World world(options);
    std::string error;
    auto level = LevelFile::Open(world, file, error);
    if (!level) {
      // The loader's message already names the file, the entity and the field.
      out << error << "\n";
      ++failed;
      continue;
    }
    std::vector<std::string> notes;
    auto faults = LevelValidator::Check(level->GetScene(), IsLevel(level->GetScene()), notes);
    for (const LevelFault& f : faults) out << LevelValidator::Format(file, f) << "\n";
    for (const std::string& n : notes) err << file << ": " << n << "\n";
    if (faults.empty()) {
      out << file << ": ok\n";
    } else {
      out << file << ": " << faults.size() << (faults.size() == 1 ? " fault\n" : " faults\n");
      ++failed;
    }
  }
  return failed ? kFailed : kOk;
}

}  // namespace

std::string UsageText() {
  return "usage: house-escape-level prepare FILE --run CLASS.OPERATION [--run ...] [--assets DIR]\n"
         "  Loads the scene FILE without running it, runs each preparation operation on it and writes\n"
         "  it back in place (the old file is kept as FILE.bak).\n"
         "       house-escape-level validate FILE [FILE...] [--assets DIR]\n"
         "  Checks each scene for what the game takes for granted and never checks while playing;\n"
         "  one line per fault (file, entity, field, what is wrong), exit status 1 when there is one.\n";
}

int RunLevelTool(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
  // Help that was asked for goes to out with status 0; a call without arguments gets the same text
  // on err with status 2.
  if (args.empty() || args[0] == "--help" || args[0] == "-h") {
    (args.empty() ? err : out) << UsageText();
    return args.empty() ? kUsage : kOk;
  }
  if (args[0] == "prepare") {
    PrepareArgs a;
    std::string error;
    if (!ParsePrepare(args, a, error)) {
      err << "house-escape-level: " << error << "\n" << UsageText();
      return kUsage;
    }
    return Prepare(a, out, err);
  }
  if (args[0] == "validate") {
    ValidateArgs a;
    std::string error;
    if (!ParseValidate(args, a, error)) {
      err << "house-escape-level: " << error << "\n" << UsageText();
      return kUsage;
    }
    return Validate(a, out, err);
  }
  err << "house-escape-level: unknown command \"" << args[0] << "\"\n" << UsageText();
  return kUsage;
}

}  // namespace LevelTool
