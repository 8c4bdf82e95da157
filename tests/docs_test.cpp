// The examples in the README and the manual page are what the program
// prints: each command shown is run as a user would, in a scratch
// directory that the commands of one example share, and its output is
// compared with the shown one, byte for byte. The interactive example is
// typed into a pseudo-terminal. The README's install lines do what it says,
// its script recipe reads the answers to many more triples, and HACKING.md
// names only what exists.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "dialogue_text.hpp"
#include "program.hpp"

namespace quadratic_test {
namespace {

// A command shown after "$ " and the output shown after it.
struct Step {
  std::string command;
  std::string output;
};

struct Example {
  std::string where;  // file:line
  std::vector<Step> steps;
};

std::vector<std::string> linesOf(const std::string& path) {
  std::ifstream in(path);
  std::vector<std::string> lines;
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// Collects the examples between an opening and a closing line: blocks whose
// first line is a command.
std::vector<Example> examples(const std::string& path, const std::string& open,
                              const std::string& close, std::string (*plain)(const std::string&)) {
  const std::vector<std::string> lines = linesOf(path);
  std::vector<Example> found;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    if (lines[i] != open) continue;
    Example example{path + ":" + std::to_string(i + 1), {}};
    for (++i; i < lines.size() && lines[i] != close; ++i) {
      const std::string line = plain(lines[i]);
      if (line.rfind("$ ", 0) == 0) {
        example.steps.push_back({line.substr(2), ""});
      } else if (!example.steps.empty()) {
        example.steps.back().output += line + "\n";
      }
    }
    if (!example.steps.empty()) found.push_back(example);
  }
  return found;
}

std::string asIs(const std::string& line) { return line; }

// A line of a manual page's example as it shows: the escapes it uses undone.
std::string rendered(const std::string& line) {
  static const std::pair<std::string, std::string> escapes[] = {
      {"\\-", "-"}, {"\\(aq", "'"}, {"\\(rs", "\\"}, {"\\fB", ""},
      {"\\fI", ""}, {"\\fP", ""},   {"\\fR", ""},    {"\\&", ""}};
  std::string text = line;
  for (const auto& [escape, shown] : escapes) {
    for (std::size_t at = 0; (at = text.find(escape, at)) != std::string::npos;) {
      text.replace(at, escape.size(), shown);
      at += shown.size();
    }
  }
  return text;
}

// Types the command's input at a terminal: the keys are what the prompt's
// line shows after the prompt.
void expectTyped(const Step& step) {
  const std::string& shown = step.output;
  ASSERT_EQ(shown.rfind(kPrompt, 0), 0U) << "not an interactive session";
  const std::string keys = shown.substr(kPrompt.size(), shown.find('\n') - kPrompt.size());
  const Outcome result = run(keys + "\r", atATerminal());
  expectCleanExit(result);
  EXPECT_EQ(result.out, asATerminalShowsIt(shown));
}

// Runs the command in `dir` with bash, a user's shell, and `quadratic`
// standing for the program under test.
void expectPrinted(const Step& step, const std::string& dir) {
  quadratic_test::Setup setup;
  setup.program = {"bash", "-c",
                   R"(program=$1; quadratic() { "$program" "$@"; }; cd )" + shellWord(dir) +
                       " && " + step.command,
                   "bash"};
  setup.args = programCommand();
  const Outcome result = run("", setup);
  expectCleanExit(result);
  EXPECT_EQ(result.out, step.output);
}

// Runs one example's commands in a scratch directory of its own.
void expectShownOutput(const Example& example) {
  SCOPED_TRACE(example.where);
  const char* tmp = std::getenv("TMPDIR");
  std::string dir = std::string(tmp != nullptr ? tmp : "/tmp") + "/quadratic-docs-XXXXXX";
  ASSERT_NE(::mkdtemp(dir.data()), nullptr);
  // Up to the first that fails: one deadline, not one per step, for a
  // program that hangs.
  for (auto step = example.steps.begin();
       step != example.steps.end() && !testing::Test::HasFailure(); ++step) {
    SCOPED_TRACE(step->command);
    if (step->command == "quadratic") {
      expectTyped(*step);
    } else {
      expectPrinted(*step, dir);
    }
  }
  std::filesystem::remove_all(dir);
}

const std::string kSource = QUADRATIC_SOURCE_DIR;

TEST(Docs, ReadmeExamplesShowWhatTheProgramPrints) {
  const std::vector<Example> found = examples(kSource + "/README.md", "```", "```", asIs);
  EXPECT_GE(found.size(), 4U) << "the README's examples were not found";
  for (auto e = found.begin(); e != found.end() && !HasFailure(); ++e) expectShownOutput(*e);
}

TEST(Docs, ManualPageExamplesShowWhatTheProgramPrints) {
  const std::vector<Example> found = examples(kSource + "/man/quadratic.1", ".EX", ".EE", rendered);
  EXPECT_GE(found.size(), 2U) << "the manual page's examples were not found";
  for (auto e = found.begin(); e != found.end() && !HasFailure(); ++e) expectShownOutput(*e);
}

// The fenced lines of the README's section `title`.
std::vector<std::string> fencedLinesOf(const std::string& title) {
  std::vector<std::string> fenced;
  bool in_section = false;
  bool inside = false;
  for (const std::string& line : linesOf(kSource + "/README.md")) {
    if (line.rfind("## ", 0) == 0) in_section = line == title;
    if (!in_section) continue;
    if (line.rfind("```", 0) == 0) {
      inside = !inside;
    } else if (inside) {
      fenced.push_back(line);
    }
  }
  return fenced;
}

// Everything under `root`, as paths relative to it: directories end in '/'.
std::vector<std::string> treeUnder(const std::string& root) {
  std::vector<std::string> tree;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(root)) {
    const std::string path = std::filesystem::relative(entry.path(), root).string();
    tree.push_back(entry.is_directory() ? path + "/" : path);
  }
  std::sort(tree.begin(), tree.end());
  return tree;
}

// The README's fenced line in `section` that contains `text`.
std::string readmeLineWith(const std::string& section, const std::string& text) {
  const std::vector<std::string> lines = fencedLinesOf(section);
  const auto found = std::find_if(lines.begin(), lines.end(), [&text](const std::string& line) {
    return line.find(text) != std::string::npos;
  });
  return found != lines.end() ? *found : "";
}

// Runs `line` from `project`, with HOME set to `home`; only the status
// counts, since cpack reports its steps on standard error.
void expectRunsFrom(const std::string& project, const std::string& home, const std::string& line) {
  SCOPED_TRACE(line);
  ASSERT_FALSE(line.empty()) << "the README's line was not found";
  quadratic_test::Setup setup;
  setup.program = {
      "/bin/sh", "-c",    "cd \"$1\" && HOME=$2 && export HOME && " + line + " >/dev/null",
      "sh",      project, home};
  setup.timeout = Millis(15000);
  const Outcome result = run("", setup);
  EXPECT_TRUE(result.exited && result.status == 0) << result.err;
}

// The README's install and uninstall lines, run as it says, in a home whose
// name has a space, with its package step between them: the uninstall
// removes what the install made, whatever was built since, and leaves only
// the shared directories that the README names.
TEST(Docs, ReadmeUninstallRemovesWhatTheInstallMade) {
  const std::string section = "## Install and uninstall";
  const char* tmp = std::getenv("TMPDIR");
  std::string dir = std::string(tmp != nullptr ? tmp : "/tmp") + "/quadratic-install-XXXXXX";
  ASSERT_NE(::mkdtemp(dir.data()), nullptr);
  const std::string home = dir + "/home with space";
  const std::string project = dir + "/project";
  std::filesystem::create_directories(home);
  std::filesystem::create_directories(project + "/build");
  // The README's build/default is this build.
  std::filesystem::create_directory_symlink(QUADRATIC_BINARY_DIR, project + "/build/default");

  expectRunsFrom(project, home, readmeLineWith(section, "cmake --install "));
  EXPECT_EQ(treeUnder(home), (std::vector<std::string>{
                                 ".local/",
                                 ".local/bin/",
                                 ".local/bin/quadratic",
                                 ".local/share/",
                                 ".local/share/doc/",
                                 ".local/share/doc/quadratic/",
                                 ".local/share/doc/quadratic/changelog.gz",
                                 ".local/share/doc/quadratic/copyright",
                                 ".local/share/man/",
                                 ".local/share/man/man1/",
                                 ".local/share/man/man1/quadratic.1.gz",
                             }));
  expectRunsFrom(project, home, readmeLineWith(section, "cpack"));
  expectRunsFrom(project, home, readmeLineWith(section, "rm "));
  EXPECT_EQ(treeUnder(home), (std::vector<std::string>{".local/", ".local/bin/", ".local/share/",
                                                       ".local/share/doc/", ".local/share/man/",
                                                       ".local/share/man/man1/"}));
  std::filesystem::remove_all(dir);
}

// What the README's script recipe prints after the colon for a triple sent:
// the answer where the run read three whole numbers as they were sent, and
// nothing where it did not, for the triples that trip up a simpler recipe.
struct Sent {
  const char* triple;
  const char* printed;
};
const Sent kSent[] = {
    // Every outcome, a = 0 with its placeholder.
    {"1 -3 2", " 1 2 1"},
    {"1 2 1", " 0 -1"},
    {"1 0 1", " -4"},
    {"0 1 2", " -1"},
    // Spellings that the echo does not show.
    {"+1 -3 +2", " 1 2 1"},
    {"01 -3 2", " 1 2 1"},
    {"0010 0 -10", " 400 1 -1"},
    {"-0 0 0", " -1"},
    {"1 -3 -0", " 9 3 0"},
    {" 1 -3 2 ", " 1 2 1"},
    {"1\t-3\t2", " 1 2 1"},
    {"1\v-3\f2\r", " 1 2 1"},
    {"1\n-3\n2", " 1 2 1"},
    // The %g forms, and a root of -0.
    {"2147483647 2 -4", " 3.43597e+10 4.31579e-05 -4.31588e-05"},
    {"1 1000000000 1", " 1e+18 -1e-09 -1e+09"},
    {"-1 0 0", " 0 -0"},
    {"-2147483648 0 0", " 0 -0"},
    {"-2147483648 -2147483648 2147483647", " 2.30584e+19 -1.61803 0.618034"},
    {"-2147483648 2147483647 -2147483648", " -1.38351e+19"},
    // Out of range: read as the nearest end, one off or far off.
    {"2147483648 3 -4", ""},
    {"-2147483649 3 -4", ""},
    {"99999999999999999999 1 1", ""},
    {"1 1 99999999999999999999", ""},
    // Not three tokens, though the run reads what the first ones say.
    {"1 -3 2 4", ""},
    {"2 3", ""},
    {"", ""},
    // Not whole numbers, whatever the run made of them.
    {"1.5 2 3", ""},
    {"1 2 .", ""},
    {"1/2 3 4", ""},
    {"1 2 3.5", ""},
    {"2 3 -4x", ""},
    {"1 x 2", ""},
    {"+-1 2 3", ""},
    {"- 1 2", ""},
    {"0x10 1 1", ""},
    {"1e3 1 1", ""},
    {"1,-3,2", ""},
    {"1 -3 \xef\xbc\x92", ""},
    // Patterns, options and escapes to a shell or its tools: the scratch
    // directory holds a file named 2.
    {"1 -3 2*", ""},
    {"*", ""},
    {"? ? ?", ""},
    {"-n 1 2", ""},
    {"-e 1 -3 2", ""},
    {"1\\ -3 2", ""},
    {"1 -3 2\\", ""},
    {"1 -3 \\062", ""},
    {"1 -3 2'", ""},
    {"%s %d 1", ""},
};

// The file that program `name` on the PATH is, links followed, or an
// empty path.
std::filesystem::path onPath(const std::string& name) {
  const char* path = std::getenv("PATH");
  std::istringstream dirs(path != nullptr ? path : "");
  for (std::string dir; std::getline(dirs, dir, ':');) {
    const std::filesystem::path program = std::filesystem::path(dir) / name;
    if (!dir.empty() && ::access(program.c_str(), X_OK) == 0) {
      return std::filesystem::canonical(program);
    }
  }
  return {};
}

// The README's script recipe, with the triples above in place of its list,
// run with mawk, the awk of a minimal Debian, and with this machine's awk
// where that is another.
TEST(Docs, ReadmeScriptRecipePrintsOnlyWhatWasReadAsSent) {
  const std::string line = readmeLineWith("## In a script", "$ for ");
  const std::size_t list = line.find(" in ");
  const std::size_t body = line.find("; do ", list);
  ASSERT_TRUE(list != std::string::npos && body != std::string::npos)
      << "the README's script recipe, a `for ... in ...; do` line, was not found";
  const std::filesystem::path mawk = onPath("mawk");
  ASSERT_FALSE(mawk.empty()) << "mawk not found: install Debian's mawk";
  std::vector<const char*> awks = {R"(awk() { mawk "$@"; }; )"};
  if (const std::filesystem::path awk = onPath("awk"); !awk.empty() && awk != mawk) {
    awks.push_back("");
  }
  std::string triples;
  std::string expected;
  for (const Sent& sent : kSent) {
    triples += " " + shellWord(sent.triple);
    expected += std::string(sent.triple) + ":" + sent.printed + "\n";
  }
  // From `for` to `in`, the triples, and from `; do` on.
  const std::string loop = line.substr(2, list + 3 - 2) + triples + line.substr(body);
  const char* tmp = std::getenv("TMPDIR");
  std::string dir = std::string(tmp != nullptr ? tmp : "/tmp") + "/quadratic-script-XXXXXX";
  ASSERT_NE(::mkdtemp(dir.data()), nullptr);
  // What `1 -3 2*` matches as a file name.
  std::ofstream(dir + "/2").close();
  for (const char* awk : awks) {
    SCOPED_TRACE(*awk == '\0' ? "this machine's awk" : "mawk");
    expectPrinted({awk + loop, expected}, dir);
  }
  std::filesystem::remove_all(dir);
}

bool isWordCharacter(char ch) {
  return std::isalnum(static_cast<unsigned char>(ch)) != 0 || ch == '_';
}

// Whether `word` occurs in `text` as a whole word.
bool hasWord(const std::string& text, const std::string& word) {
  for (std::size_t at = text.find(word); at != std::string::npos; at = text.find(word, at + 1)) {
    const bool starts = at == 0 || !isWordCharacter(text[at - 1]);
    const std::size_t end = at + word.size();
    if (starts && (end == text.size() || !isWordCharacter(text[end]))) return true;
  }
  return false;
}

// The contents of the project's files, in one string: the build, the
// repository's own files, HACKING.md and this test left out, since their
// words cannot vouch for a name. With `code_only`, its C and C++ sources
// alone.
std::string projectText(bool code_only) {
  const std::string left_out[] = {kSource + "/HACKING.md", __FILE__};
  static const std::regex source(".*\\.(c|cpp|h|hpp)");
  std::string all;
  auto entry = std::filesystem::recursive_directory_iterator(kSource);
  for (; entry != std::filesystem::recursive_directory_iterator(); ++entry) {
    const std::string name = entry->path().filename().string();
    const bool wanted = !code_only || std::regex_match(name, source);
    if (entry->is_directory() && (name == "build" || name == ".git")) {
      entry.disable_recursion_pending();
    } else if (entry->is_regular_file() && wanted &&
               std::find(std::begin(left_out), std::end(left_out), entry->path()) ==
                   std::end(left_out)) {
      std::ifstream in(entry->path(), std::ios::binary);
      all.append(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
      all += '\n';
    }
  }
  return all;
}

// Where the literal that starts at `at` ends: a raw string R"d(...)d", or a
// string or character in quotes, with backslash escapes.
std::size_t literalEnd(const std::string& code, std::size_t at) {
  if (code[at] == 'R') {
    const std::size_t open = code.find('(', at);
    const std::string close = ")" + code.substr(at + 2, open - at - 2) + "\"";
    return std::min(code.find(close, open), code.size()) + close.size();
  }
  std::size_t i = at + 1;
  while (i < code.size() && code[i] != code[at]) i += code[i] == '\\' ? 2 : 1;
  return i + 1;
}

// C++ `code` without its comments and the insides of its literals: what
// declares and defines names.
std::string declarationsIn(const std::string& code) {
  std::string kept;
  for (std::size_t i = 0; i < code.size();) {
    const bool raw = code.compare(i, 2, "R\"") == 0 && (i == 0 || !isWordCharacter(code[i - 1]));
    if (code.compare(i, 2, "//") == 0) {
      i = std::min(code.find('\n', i), code.size());
    } else if (code.compare(i, 2, "/*") == 0) {
      i = std::min(code.find("*/", i), code.size()) + 2;
    } else if (raw || code[i] == '"' || code[i] == '\'') {
      i = literalEnd(code, i);
      kept += "\"\"";
    } else {
      kept += code[i++];
    }
  }
  return kept;
}

// The part of `code` from `begin`, just past an opening brace, to the brace
// that closes it.
std::string bodyFrom(const std::string& code, std::size_t begin) {
  std::size_t end = begin;
  for (int depth = 1; end < code.size() && depth > 0; ++end) {
    if (code[end] == '{') ++depth;
    if (code[end] == '}') --depth;
  }
  return code.substr(begin, end - begin);
}

// Whether `code` declares `member` in the body of a class, struct, enum or
// namespace named `scope`, or names it as `scope::member`.
bool declaresMember(const std::string& code, const std::string& scope, const std::string& member) {
  if (std::regex_search(code, std::regex("\\b" + scope + "::" + member + "\\b"))) return true;
  const std::regex opening("\\b(class|struct|union|enum|namespace)\\s+" + scope + "\\b[^;{()]*\\{");
  for (auto m = std::sregex_iterator(code.begin(), code.end(), opening);
       m != std::sregex_iterator(); ++m) {
    const auto begin = static_cast<std::size_t>(m->position() + m->length());
    if (hasWord(bodyFrom(code, begin), member)) return true;
  }
  return false;
}

// The texts in backticks in the file at `path`, with the line each starts on.
std::vector<std::pair<long, std::string>> tickedIn(const std::string& path) {
  std::string text;
  for (const std::string& line : linesOf(path)) text += line + "\n";
  static const std::regex ticked("`([^`]+)`");
  std::vector<std::pair<long, std::string>> found;
  for (auto m = std::sregex_iterator(text.begin(), text.end(), ticked); m != std::sregex_iterator();
       ++m) {
    found.emplace_back(1 + std::count(text.begin(), text.begin() + m->position(), '\n'),
                       (*m)[1].str());
  }
  return found;
}

// The words of `ticked` that are paths into the project: with a '/', and
// neither a build's, a flag, a pattern nor a path of the system's.
std::vector<std::string> projectPathsIn(const std::string& ticked) {
  static const std::regex path("[A-Za-z0-9_.][A-Za-z0-9_.-]*(/[A-Za-z0-9_.-]+)+");
  std::vector<std::string> paths;
  std::istringstream words(ticked);
  for (std::string word; words >> word;) {
    if (std::regex_match(word, path) && word.rfind("build/", 0) != 0) paths.push_back(word);
  }
  return paths;
}

// Whether `ticked` is an identifier, and then whether it exists: a plain
// name somewhere in the project's `text`, and a qualified one, such as
// `Child::openInput`, as a member of its scope in the project's `code`.
bool isIdentifier(const std::string& ticked) {
  static const std::regex identifier("[A-Za-z_][A-Za-z0-9_]*(::[A-Za-z_][A-Za-z0-9_]*)*");
  return std::regex_match(ticked, identifier);
}
bool exists(const std::string& name, const std::string& text, const std::string& code) {
  const std::size_t last = name.rfind("::");
  if (last == std::string::npos) return hasWord(text, name);
  const std::size_t outer = name.rfind("::", last - 1);
  const std::size_t scope = outer == std::string::npos ? 0 : outer + 2;
  return declaresMember(code, name.substr(scope, last - scope), name.substr(last + 2));
}

// What HACKING.md names in backticks must exist, so that the guide cannot
// drift from the code: each path into the project, and each identifier.
TEST(Docs, HackingNamesOnlyWhatExists) {
  const std::string text = projectText(false);
  const std::string code = declarationsIn(projectText(true));
  int checked = 0;
  for (const auto& [line, ticked] : tickedIn(kSource + "/HACKING.md")) {
    for (const std::string& path : projectPathsIn(ticked)) {
      ++checked;
      EXPECT_TRUE(std::filesystem::exists(std::filesystem::path(kSource) / path))
          << "HACKING.md:" << line << " names " << path << ", which is not there";
    }
    if (isIdentifier(ticked)) {
      ++checked;
      EXPECT_TRUE(exists(ticked, text, code))
          << "HACKING.md:" << line << " names " << ticked << ", which the project does not have";
    }
  }
  EXPECT_GT(checked, 50) << "HACKING.md's names were not found";
}

}  // namespace
}  // namespace quadratic_test
