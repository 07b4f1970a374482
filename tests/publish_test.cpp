// What the tool for publishers tells of scripts, and the updates that it makes.

#include <gmock/gmock.h>

#include <random>

#include "base/replace.h"
#include "base/text.h"
#include "publish/check.h"
#include "publish/commands.h"
#include "publish/make.h"
#include "publish/reading.h"
#include "publish/simulate.h"
#include "publish/source.h"
#include "publish/versions.h"
#include "run/messages.h"
#include "script/version.h"
#include "tests/support/loopback_server.h"
#include "tests/support/sandbox.h"

namespace {

using namespace publish;
using namespace testing;
using modFunciones::ToUtf8;
using namespace std::string_literals;
using Texts = std::vector<std::string>;

const std::string header = "1.0.3|https://u/Kestrane.exe\nNAME|Ledger\n";
const std::string Key = "-----BEGIN EC PRIVATE KEY-----\r\n";
const std::string url = "|https://u/f";

/// expected: of each finding its severity, line and a part of the text, such as "E3 no name".
void ExpectFindings(const std::string& script, const Texts& expected,
                    const Knowledge& knowledge = {}) {
  const Findings findings = Check(CutWithNumbers(script), knowledge).findings;
  EXPECT_EQ(findings.size(), expected.size()) << script;
  for (std::size_t i = 0; i < std::min(findings.size(), expected.size()); ++i) {
    const auto& [severity, line, text] = findings[i];
    const std::string place = (severity == Severity::Error ? "E" : "W") + std::to_string(line);
    EXPECT_THAT(expected[i], StartsWith(place + " ")) << text << "\n" << script;
    EXPECT_THAT(text, HasSubstr(expected[i].substr(expected[i].find(' ') + 1))) << script;
  }
}

/// A program that says that it is version 1.0.REVISION.
std::string Updater(const char* revision) {
  return "MZ\xBD\x04\xEF\xFE\0\0\1\0\0\0\1\0\0\0"s + revision + "\0"s;
}

std::string Block(const std::string& lines) {  // of old versions; the first line is line 5
  return header + "VERSION|<|3.2.0\nSLEEP|1\n" + lines;
}

TEST(Check, TellsWhatIsWrongWithLines) {
  const std::string longest(251, 'a');  // of the names of a path
  const std::pair<std::string, Texts> cases[] = {
      {"!NAME||", {"E5 no name", "W5 \"!\" has no effect on NAME"}},
      {"VERSION|=<|2\nVERSION|=|2.x", {"E5 no comparator", "E6 at most three digits each"}},
      {"VERSION|=|02.1.0\nVERSION|=|0.1.0.4", {"E5 needless 0", "W6 more than three parts"}},
      {"EXECUTE|x|WAIT", {"E5 needs 4 fields, EXECUTE|command|WAIT|window, but has 3"}},
      {"EXECUTE||SOON|BIG", {"E5 \"SOON\" is no", "E5 names no program", "W5 \"BIG\" is no"}},
      {"ADD |x\n!!KILL|ledger.exe", {"E5 spaces around the command ADD", "E6 no command"}},
      {" \t\n #remark", {"E5 nothing but blanks", "E6 first column"}},
      {"MSG|a\xC3\xB1o\xE4\xB8\xAD\xF0\x9F\x98\x80|NOTHING\nMSG|a\xF1o|NOTHING||", {"W5 in UTF-8"}},
      {"MSG|a\x81o|x|NOTHING", {"W5 no character of", "W5 into 4 fields, but MSG takes 3: MSG|"}},
      {"KILL|Pad.exe\nKILL|excel.exe", {"E5 notepad.exe too", "W6 excel.exe too"}},
      {"KILL|le.exe\nKILL|\nKILL| a.exe",
       {"W5 name is short", "W6 ends nothing", "W7 ends nothing"}},
      {"DELETE|\\\\pc\\share\\a\nDELETE|C:\\" + longest, {}},
      {"DELETE|C:\\*" + longest, {"E5 too long", "W5 every file that fits"}},
      {"DELETE|$WinPath\\" + longest.substr(77), {}},
      {"DELETE|$WinPath\\" + longest.substr(76), {"W5 at most 79 characters"}},
      {"DELETE|$AppDir\\Aux.d\\null", {"E5 is a device", "E5 begins with no macro; those are"}},
      {"DELETE|$AppPatha", {"E5 no backslash behind $AppPath"}},
      {"DELETE|a\\b.", {"W5 full stop", "W5 no macro and no drive"}},
      {"DELETE|$AppPath\\a/b ", {"W5 wants a backslash", "W5 blanks around the path"}},
      {"ADD|$AppPath\\..\\b.\\c|https://u/a?b=/", {}},
      {"ADD|$AppPath\\b.\\c|", {"E5 names no URL", "W5 full stop"}},
      {"ADD|$AppPath\\a:b.dll|https://u/a b", {"E5 may have", "W5 as %20"}},
      {"ADD|$AppPath\\a/b|https://u/5%/%41", {"E5 at backslashes only", "W5 write %25"}},
      {"ADD|$AppPath\\a\\|https://u/a#b", {"E5 write %23", "E5 path ends with a backslash"}},
      {"ADD|\\\\pc\\a?|https://u/a\\b", {"E5 has a backslash", "E5 every file that fits"}},
      {"ADD|$AppPath\\a|http://u:x/", {"E5 no URL", "W5 plain http"}},
      {"ADD|$AppPath\\a|https://u:0/\nADD|$AppPath\\b|https://u/a/\nADD|$AppPath\\c|https://u\n"
       "ADD|$AppPath\\d|https://u/a ",
       {"E5 from 1 to 32767", "E6 that of a folder", "E7 that of a folder", "E8 take them away"}},
  };
  for (const auto& [lines, findings] : cases) ExpectFindings(Block(lines + "\nEND"), findings);
}

TEST(Check, TellsWhatIsWrongWithScripts) {
  const std::string ends = "\nEND\nEND\nEND";
  const std::string exe = "UPDATE|$AppPath\\Ledger.exe" + url + "\n";
  const std::string old = header + "VERSION|=|2\n";
  const std::string add = "ADD|$AppPath\\a" + url + "\n";
  const struct {
    std::string script;
    Texts expected;
    Knowledge knowledge = {};
  } cases[] = {
      {"\xEF\xBB\xBF" + header + "END\nEND", {"E1 byte-order mark"}},
      {"1.0.3|x\rNAME|x\rEND\rEND\r", {"E1 save the text with the line ends"}},
      {"1.0.3|https://u/x|" + ends, {"E1 exactly two fields"}},
      {"1.0.3|ftp://u/x" + ends, {"E1 no URL that the updater can use"}},
      {"1.0.3|HTTP://localhost.u/x" + ends, {"W1 plain http"}},
      {"1.0.3|http://127.0.0.1:80/x" + ends, {}},
      {header + ends, {"W1 will not get it"}, {"", Updater("\4")}},
      {header + ends, {"E1 again and again"}, {"", Updater("\2")}},

      {Block(add + "ADD|$AppPath\\A.bak" + url + "\nEND"), {"E6 where line 5 keeps"}},
      {Block("ADD|$AppPath\\a.tmp" + url + "\nUPDATE|$AppPath\\a" + url + "\nEND"),
       {"E5 where line 6 keeps"}},
      {Block("ADD|$AppPath\\a.bak" + url + "\nUPDATE|$AppPath\\a" + url + "\nEND"), {}},
      {Block("REGISTER|$AppPath\\A\n" + add + "END"), {"E5 before line 6 puts"}},
      {Block("ADD|C:\\a" + url + "\n!REGISTER|C:\\a\nEND"), {"E6 before line 5 puts"}},
      {Block(add + "DELETE|$AppPath\\A\nEND"), {"E6 that line 5 puts"}},
      {Block(add + "EXECUTE|x|WAIT|MAX\nDELETE|$AppPath\\a\nEND"), {}},
      {Block(add + "DELETE|$AppPath\\?\nEND"), {"E6 that line 5 puts", "W6 every file that fits"}},
      {Block("DELETE|$AppPath\\*.EXE\nEND"), {"E5 deletes the updater too", "W5 every file"}},
      {Block("SLEEP|1\n"), {"W5 something may be cut off"}},

      {Block("END\nVERSION|<|2\nSLEEP|1\nSLEEP|2\nEND"), {"W7 No installed version"}},
      {header + "VERSION|>=|2\n!SLEEP|1\nEND", {}},
      {header + "VERSION|<=|2\nSLEEP|1\nEND", {"W3 holds for 2 itself"}},
      {header + "VERSION|<=|2\nSLEEP|1\nEND", {}, {"2.0.1", ""}},
      {Block("END\n"), {"E3 newest release"}, {"2.9.9", ""}},
      {old + add + "VERSION|<|3\n" + add + "END", {"E6 that of line 4", "W3 that of line 5"}},
      {old + add + "END\nVERSION|<|3\n" + add + "END", {}},
      {old + "KILL|Ledger.EXE\n" + exe + "END", {}},
      {old + exe + "!KILL|ledger.exe\nEND", {}},
      {old + "ADD|$AppPath\\Kestrane.exe" + url + "\nEND", {"E4 cannot replace itself"}},
  };
  for (const auto& [script, expected, knowledge] : cases) {
    ExpectFindings(script, expected, knowledge);
  }
}

TEST(Check, ReadsForEverybodyAsForEachAlone) {
  const Texts lines = {"VERSION|<|2",     "VERSION|<=|2.0.1", "VERSION|=|3", "VERSION|>=|2.0.1",
                       "VERSION|>|1.0.0", "VERSION|=|1.0.0",  "END",         "!KILL|a",
                       "SLEEP|1",         "KILL|a",           "unknown",     "NAME|a",
                       "NAME|b"};
  const auto meet = [](const Reading& reading) {
    std::vector<std::size_t> numbers;
    for (const auto& action : reading.actions) numbers.push_back(action.line);
    return std::tuple(numbers, reading.name, reading.failure);
  };
  std::minstd_rand random;
  for (int i = 0; i < 500; ++i) {
    std::string text = header;
    for (int count = 30; count > 0; --count) text += lines[random() % lines.size()] + "\n";
    if (i % 2 == 0) text += "NAME";
    const Script script = CutWithNumbers(text);
    const auto versions = VersionsToldApart(script);
    const Reading all = Read(script, versions);
    const auto met = BlocksMetByEach(all, versions.size());
    for (std::size_t k = 0; k < versions.size(); ++k) {
      const Reading own = Read(script, {versions[k]});
      EXPECT_EQ(meet(Alone(all, met[k])), meet(own)) << versions[k] << "\n" << text;
    }
  }
}

class Making : public Test {
 protected:
  const std::string component = "it exports DllRegisterServer";
  Sandbox sandbox;
  Order order = {.oldFolder = sandbox.Folder("old"),
                 .newFolder = sandbox.Folder("new"),
                 .site = sandbox.Folder("site"),
                 .url = "https://u/l",
                 .from = "1.0.0",
                 .to = "2.0.0",
                 .name = "",
                 .updaterUrl = "https://u/k",
                 .updaterVersion = "1.0.3",
                 .excluded = {},
                 .wishes = {}};
};

TEST_F(Making, WritesBlocksThatTurnOneFolderIntoTheOther) {
  sandbox.Fill({{"old/app.exe", "1"}, {"old/same.exe", "="}, {"old/gone.dll", component}});
  sandbox.Fill({{"new/App.exe", "1"}, {"new/same.exe", "="}, {"new/d e/f", component}});
  sandbox.Fill({{"old/ini", "1"}, {"new/ini", "2"}, {"old/mine", "1"}, {"new/d e/yours", "2"}});
  sandbox.Fill({{"new/a.log", "1"}, {"old/LOGS/$AppPath", "2"}, {"old/c/same", "2"}});
  std::filesystem::rename(order.newFolder / "d e/f", order.newFolder / "d e" / u8"ñ#.ocx");
  sandbox.Write("new/Kestrane.exe", Updater("\2"));
  sandbox.Fill({{"site/1.0.0/a b", "named"}, {"site/1.0.0/left", "over"}});
  sandbox.Write("site/1.0.0/old", "named by the URL of then");
  sandbox.Write("site/update.txt",
                "# kept\r\n1.0.2|x\nNAME|Old\nVERSION|=|0.9.0\n# "
                "kept\nADD|$AppPath\\x|https://u/l/1.0.0/a%20b\n"
                "ADD|$AppPath\\y|https://w/1.0.0/old\nEND\n"
                "VERSION|=|1.0.0\nSLEEP|1\nEND\nVERSION|<|1.0.0\nSLEEP|1\nEND\n"
                "# kept\nVERSION|<|2.0.0\nSLEEP|1\nEND\n");
  order.name = "Ledger";
  order.coversOlder = true;
  order.excluded = {"*.LOG", "logs\\*", "?/same", "*.lgo"};
  order.wishes = {.url = "",
                  .backups = {"INI"},
                  .kept = {"MINE", "d e\\yours"},
                  .components = {"gone.dll", "D E\\\xF1#.ocx"},
                  .programs = {"Tray.exe"},
                  .firstLines = {"SLEEP|4"},
                  .lastLines = {"SLEEP|5"}};
  const Made made = Make(order);
  EXPECT_EQ(made.problems, Texts{});
  EXPECT_THAT(made.notes,
              ElementsAre(HasSubstr("again and again"), HasSubstr("below 1.0.0 is gone"),
                          HasSubstr("no valid version"), HasSubstr("*.lgo leaves nothing out"),
                          HasSubstr("names 1.0.0/left any more")));
  EXPECT_THAT(made.block, AllOf(Contains("VERSION|=|1.0.0"), Contains("VERSION|<|2.0.0")));
  const std::string ocx = "ADD|$AppPath\\d e\\\xF1#.ocx|https://u/l/2.0.0/d%20e/%C3%B1%23.ocx\n";
  const std::string ini = "ADD|$AppPath\\ini|https://u/l/2.0.0/ini\n";
  const std::string yours =
      "UPDATE|$AppPath\\d e\\yours.default|https://u/l/2.0.0/d%20e/yours\n"
      "EXECUTE|$WinSysPath\\cmd.exe /c if not exist \"$AppPath\\d e\\yours\" move "
      "\"$AppPath\\d e\\yours.default\" \"$AppPath\\d e\\yours\"|WAIT|HIDE\n"
      "DELETE|$AppPath\\d e\\yours.default\n";
  const std::string kills = "SLEEP|4\nKILL|app.exe\nKILL|same.exe\nKILL|tray.exe\n";
  const std::string rest = "REGISTER|$AppPath\\d e\\\xF1#.ocx\nSLEEP|5\nEND\n";
  EXPECT_EQ(sandbox.Read("site/update.txt"),
            "# kept\n1.0.3|https://u/k\nNAME|Ledger\nVERSION|=|0.9.0\n# kept\n"
            "ADD|$AppPath\\x|https://u/l/1.0.0/a%20b\nADD|$AppPath\\y|https://w/1.0.0/old\nEND\n"
            "VERSION|=|1.0.0\n" +
                kills +
                "UNREGISTER|$AppPath\\gone.dll\n"
                "UPDATE|$AppPath\\App.exe|https://u/l/2.0.0/App.exe\n" +
                ini + yours + ocx + "DELETE|$AppPath\\gone.dll\n" + rest +
                "# kept\nVERSION|<|2.0.0\n" + kills +
                "ADD|$AppPath\\App.exe|https://u/l/2.0.0/App.exe\n" + yours + ocx + ini +
                "ADD|$AppPath\\same.exe|https://u/l/2.0.0/same.exe\n" + rest);
  EXPECT_EQ(ReadFile(order.site / "2.0.0/d e" / u8"ñ#.ocx"), component);
  EXPECT_EQ(sandbox.Read("site/2.0.0/same.exe"), "=");
  ExpectFindings(sandbox.Read("site/update.txt"), {}, {order.to, ""});

  // What is published stays as it is.
  EXPECT_EQ(Make(order).problems, Texts{});
  sandbox.Write("new/ini", "3");
  EXPECT_THAT(Make(order).problems, ElementsAre(HasSubstr("content already for 2.0.0/ini, which")));
  EXPECT_EQ(sandbox.Read("site/2.0.0/ini"), "2");
  order.force = true;
  EXPECT_EQ(Make(order).problems, Texts{});
  EXPECT_EQ(sandbox.Read("site/2.0.0/ini"), "3");

  order.from = "2.0.0";
  order.to = "3.0.0";
  order.coversOlder = false;
  const std::string before = sandbox.Read("site/update.txt");
  order.isTrial = true;
  EXPECT_THAT(Make(order).block, Contains("VERSION|=|2.0.0"));
  EXPECT_EQ(sandbox.Read("site/update.txt"), before);
  EXPECT_FALSE(sandbox.Has("site/3.0.0"));
  order.isTrial = false;
  EXPECT_EQ(Make(order).problems, Texts{});
  for (const char* version : {"|=|0.9.0", "|=|1.0.0", "|=|2.0.0", "|<|2.0.0"}) {
    EXPECT_THAT(sandbox.Read("site/update.txt"), HasSubstr(version));
  }
}

TEST_F(Making, UploadsANewUpdater) {
  sandbox.Fill({{"old/gone.exe", "1"}, {"new/b", "4444"}, {"new/Kestrane.exe", Updater("\3")}});
  sandbox.Write("old/.gone", "hidden");
  const auto setReadOnly = [&](auto how) {
    std::filesystem::permissions(order.oldFolder / "gone.exe", std::filesystem::perms::owner_write,
                                 how);
  };
  setReadOnly(std::filesystem::perm_options::remove);
  order.updaterUrl = "";
  order.url += "/";
  sandbox.Write("site/2.0.0", "in the way");
  EXPECT_EQ(Make(order).problems, Texts{"The upload folder cannot be written."});
  EXPECT_FALSE(sandbox.Has("site/update.txt"));
  std::filesystem::remove(order.site / "2.0.0");
  EXPECT_THAT(Make(order).notes, ElementsAre(HasSubstr("so this is a new one"),
                                             HasSubstr("in the old folder: .gone, gone.exe.")));
  setReadOnly(std::filesystem::perm_options::add);
  EXPECT_EQ(sandbox.Read("site/update.txt"),
            "1.0.3|https://u/l/kestrane/1.0.3/Kestrane.exe\nVERSION|=|1.0.0\nKILL|gone.exe\n"
            "ADD|$AppPath\\b|https://u/l/2.0.0/b\nDELETE|$AppPath\\.gone\n"
            "DELETE|$AppPath\\gone.exe\nEND\n");
  EXPECT_EQ(sandbox.Read("site/kestrane/1.0.3/Kestrane.exe"), Updater("\3"));
  sandbox.Write("new/Kestrane.exe", Updater("\2"));
  EXPECT_EQ(Make(order).problems, Texts{});
  EXPECT_THAT(sandbox.Read("site/update.txt"), StartsWith("1.0.3|"));
  if (sandbox.Has("new/B")) return;  // names of files are told apart by letter case here
  sandbox.Write("new/B", "x");
  std::filesystem::create_symlink(order.oldFolder / "gone.exe", order.newFolder / "link");
  EXPECT_THAT(Make(order).problems, UnorderedElementsAre(HasSubstr("in letter case only"),
                                                         HasSubstr("link is a link that leads")));
}

TEST_F(Making, RefusesWhatTheUpdaterCannotDo) {
  const std::map<std::string, std::string> base = {{"old/a", "1"}, {"new/a", "2"}};
  const struct {
    std::string problem;
    std::map<std::string, std::string> files;
    std::function<void(Order&)> change = [](Order&) {};
  } cases[] = {
      {"no version such as", {}, [](Order& o) { o.from = "x"; }},
      {"needless 0", {}, [](Order& o) { o.to = "02.0.0"; }},
      {"needless 0: it is 2.1.0", {}, [](Order& o) { o.to = "2.01"; }},
      {"lie one in the other", {}, [](Order& o) { o.site = o.newFolder / "site"; }},
      {"no updater for Windows", {{"new/Kestrane.exe", "ELF"}}},
      {"a is no component", {}, [](Order& o) { o.wishes.components = {"a"}; }},
      {"would replace the %", {{"new/%a", "x"}}, [](Order& o) { o.wishes.kept = {"%a"}; }},
      {"write over a.default", {{"new/a.default", "x"}}, [](Order& o) { o.wishes.kept = {"a"}; }},
      {"accent that is a character of its own", {{"new/e\u0301", "x"}}},
      {"does not come after", {}, [](Order& o) { o.to = "0.9.0"; }},
      {"folders are alike", {{"new/a", "1"}}},
      {"new files are empty", {{"new/a", ""}}},
      {"write over a.tmp", {{"old/a.tmp", "x"}, {"new/a.tmp", "x"}}},
      {"write over a.bak", {{"new/a.bak", "x"}}, [](Order& o) { o.wishes.backups = {"a"}; }},
      {"a file in one version and a folder", {{"old/b", "x"}, {"new/b/c", "x"}}},
      {"a file in one version and a folder", {{"old/b/c", "x"}, {"new/b", "x"}}},
      {"a folder in the old version",
       {{"new/b", "x"}},
       [](Order& o) { std::filesystem::create_directory(o.oldFolder / "b"); }},
      {"Windows-1252 lacks", {{"new/\u4E2D", "x"}}},
      {"macro", {{"new/$AppPath", "x"}}},
      {"no file b", {}, [](Order& o) { o.wishes.components = {"b"}; }},
      {"a holds a private key", {{"new/a", std::string(9000, '\0') + "\n" + Key}}},
      {"other updaters too", {{"new/e.exe", "x"}}},
      {"needs the updater's version", {}, [](Order& o) { o.updaterUrl = ""; }},
  };
  for (const auto& [problem, files, change] : cases) {
    for (const char* folder : {"old", "new"}) std::filesystem::remove_all(sandbox.Folder(folder));
    sandbox.Fill(base);
    for (const auto& [name, content] : files) sandbox.Write(PathOf(name), content);
    Order changed = order;
    change(changed);
    EXPECT_THAT(Make(changed).problems, ElementsAre(HasSubstr(problem)));
    EXPECT_FALSE(sandbox.Has("site"));
  }
}

/// What a command prints, and its exit status; the sandbox as "@".
class Tool : public Making {
 protected:
  Tool() { server.ExpectAnything(); }
  std::string Prints(const std::function<int()>& command) const {
    internal::CaptureStdout();
    internal::CaptureStderr();
    const int status = command();
    const std::string printed = internal::GetCapturedStdout() + internal::GetCapturedStderr();
    return modFunciones::ReplaceAll(modFunciones::ReplaceAll(printed, "\r", ""),
                                    Utf8Of(sandbox.Folder("")), "@") +
           std::to_string(status);
  }
  std::string Checks(const std::string& file, bool asJson = false) const {
    return Prints([&] { return RunCheck({file, "", "", asJson}); });
  }
  /// The server is "http://s".
  std::string Simulates(const std::string& script, SimulateOptions options) const {
    sandbox.Write("site/s", modFunciones::ReplaceAll(script, "http://s", server.Url("")));
    options.script = Utf8Of(sandbox.Folder("site/s"));
    return modFunciones::ReplaceAll(Prints([&] { return RunSimulate(options); }), server.Url(""),
                                    "http://s");
  }

  LoopbackServer server;
};

TEST_F(Tool, TellsOfAScriptWhatIsWrongAndWhere) {
  sandbox.Write("s", "1|x");
  EXPECT_THAT(Checks(Utf8Of(sandbox.Folder("s"))),
              StartsWith("@s: error: The script needs at least four lines"));
  sandbox.Write("s", Block("SLEEP|x\nEND"));
  EXPECT_THAT(Checks(Utf8Of(sandbox.Folder("s"))),
              EndsWith(" 1 warning; the updater understands it\n1"));
  EXPECT_EQ(Checks(Utf8Of(sandbox.Folder("none"))), "@none is not there.\n2");
  EXPECT_EQ(Checks(Utf8Of(sandbox.Folder("")), true),
            "{\n  \"problems\": [\n    \"@ is a folder.\"\n  ]\n}\n2");
  EXPECT_THAT(Checks(server.Url("/#ky=")),
              AllOf(HasSubstr("names no key"), EndsWith(" status 404 instead of 200.\n2")));
  EXPECT_THAT(Checks(server.Url("/#key=1")), HasSubstr("is no 64 digits"));
  EXPECT_THAT(Prints([] { return RunCheck({"", "abc", ""}); }), HasSubstr("abc is no version"));
  EXPECT_EQ(
      Checks("http://127.0.0.1:1/"),
      "http://127.0.0.1:1/ gives no answer: there is no such server, or none that listens.\n2");

  // Against the upload folder beside it.
  sandbox.Fill({{"site/1/a b", "x"}, {"site/1/empty", ""}, {"site/1/k", Key}});
  sandbox.Write(PathOf("site/1/ñ"), "which servers find by its UTF-8 alone");
  sandbox.Write("site/s",
                Block("ADD|$AppPath\\a|https://u/l/1/a%20b\nADD|$AppPath\\b|https://u/x\n"
                      "ADD|$AppPath\\c|https://u/l/1/c\nADD|$AppPath\\d|https://u/l/1/%F1\n"
                      "ADD|$AppPath\\e|https://u/l/1/e\nUPDATE|$AppPath\\f|"
                      "https://u/l/1/empty\nEND"));
  EXPECT_EQ(
      Checks(Utf8Of(sandbox.Folder("site/s"))),
      "@site/s: error: The upload folder holds a private key, 1/k, which others would get: keep "
      "it elsewhere.\n"
      "@site/s:7: error: The upload folder has no file for this URL, though it has others. "
      "(also in lines 8, 9)\n@site/s:10: warning: The file in the upload folder is empty.\n"
      "@site/s: 4 errors, 1 warning; the updater understands it\n2");
}

TEST_F(Tool, SimulatesWhatEachInstallationMeets) {
  server.Serve("/a", {.body = "12345"});
  server.Serve("/empty", {});
  sandbox.Fill({{"site/a", "1234567"}, {"site/empty", ""}});
  const std::string script =
      "1|http://s/none\nVERSION|=|1.0.0\n!KILL|x\nADD|x|http://s/gone\nEND\n"
      "VERSION|<|2.0.0\nADD|x|http://s/a\n!MSG|x|NOTHING\nADD|y|http://s/empty\nEND\n"
      "VERSION|=|2.7.1\nDELETE|$AppPath\\*.exe\nEXECUTE|x|SOON|MAX\n"
      "UPDATE|$AppPath\\kestrane.EXE|http://s/a\nKILL|x\nEND\nVERSION|=|3\n!SLEEP|1";
  const std::string offer =
      "An updater older than 1 first replaces itself from http://s/none  (not available)\n"
      "  final screen: " +
      ToUtf8(modPrincipal::UpdaterNotAvailable) + "\n\n";
  const std::string success = ToUtf8(modPrincipal::Success) + "\n";
  const std::string nothing = ToUtf8(modPrincipal::NothingToDo) + "\n";
  const std::string failure = ToUtf8(modPrincipal::WriteFailure) + "\n";
  const std::string missing = ToUtf8(modPrincipal::FilesNotAvailable) + "\n";
  SimulateOptions options = {.script = "", .installed = {}, .all = true, .site = ""};
  options.probe = options.inShort = true;
  const std::string both = ": 3 actions, 5 bytes\n  " + success;
  const std::string gone = "  line    4           ADD  x  http://s/gone  (not available)\n";
  const std::string fails =
      "  line   12           DELETE  $AppPath\\*.exe  (fails)\n"
      "  line   13           EXECUTE  x  SOON  MAX  (not started: neither WAIT nor NOWAIT)\n"
      "  line   14           UPDATE  $AppPath\\kestrane.EXE  http://s/a  (fails)";
  const std::string none = ": 0 actions, 0 bytes\n  " + nothing;
  EXPECT_EQ(Simulates(script, options),
            offer + "no valid version" + both + "0.0.0 to 0.999.999" + both +
                "1.0.0: 2 actions, 0 bytes\n  " + missing + gone + "1.0.1 to 1.999.999" + both +
                "2.0.0 to 2.7.0" + none + "2.7.1: 3 actions, 5 bytes\n  " + failure + fails +
                "\n2.7.2 to 2.999.999" + none + "3.0.0: 1 action, 0 bytes\n  " + nothing +
                "3.0.1 and later" + none + "2");

  // The blank is lost on the way to the program.
  options = {.script = "", .installed = {" 1.0.0", "0.9.0.4", "2.7.1"}, .probe = true, .site = ""};
  options.site = Utf8Of(sandbox.Folder("site"));
  EXPECT_EQ(Simulates(script, options),
            offer + "Installed:  1.0.0\n  line    3  at once  KILL  x\n" + gone +
                "  final screen: " + missing +
                "\nInstalled: 0.9.0.4\n  in the window: \n  line    8  at once  MSG  x  NOTHING\n"
                "  line    7           ADD  x  http://s/a  (5 bytes)"
                "  (but 7 bytes in the upload folder)\n"
                "  line    9           ADD  y  http://s/empty  (0 bytes)\n"
                "  in all 5 bytes\n  final screen: " +
                success + "\nInstalled: 2.7.1\n  in the window: \n" + fails +
                "  (but 7 bytes in the upload folder)\n  in all 5 bytes\n  final screen: " +
                failure + "\nnote: The version 0.9.0.4 " + OddityOf("0.9.0.4") + ".\n2");

  EXPECT_EQ(SimulateOffer(CutWithNumbers("1.0.3|http://s/a|\nEND\nEND\nEND"), true).version, "");
}

}  // namespace
