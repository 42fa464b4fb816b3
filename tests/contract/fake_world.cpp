/*
 * Supplies the contract tests with a simulated Windows held entirely in memory. The constructor of
 * FakeWorld sets up a 64-bit system as a 32-bit program sees it: folders, registry, processes, a
 * helper program, and the test program's own version and dialog. Tests reach the services through
 * Get and change the machine through the other overrides, which act on the same platform_.
 * Servers, signed files and an installed package are added only when a test asks for them.
 * MakeWorld returns a new world on each call.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "contract/contract_dialog.h"
#include "contract/contract_version.h"
#include "contract/world.h"
#include "fakes/fake_platform.h"
#include "unit/text_util.h"

namespace prereq::contract {
namespace {

// The shell folders of a fresh 64-bit Windows, as a 32-bit program sees them.
const struct {
  int32_t csidl;
  const char16_t* path;
} kShellFolders[] = {
    {win::kCsidlPrograms,
     u"C:\\users\\u\\AppData\\Roaming\\Microsoft\\Windows\\Start Menu\\Programs"},
    {win::kCsidlFavorites, u"C:\\users\\u\\Favorites"},
    {win::kCsidlStartup,
     u"C:\\users\\u\\AppData\\Roaming\\Microsoft\\Windows\\Start Menu\\Programs\\Startup"},
    {win::kCsidlStartMenu, u"C:\\users\\u\\AppData\\Roaming\\Microsoft\\Windows\\Start Menu"},
    {win::kCsidlDesktopDirectory, u"C:\\users\\u\\Desktop"},
    {win::kCsidlFonts, u"C:\\windows\\Fonts"},
    {win::kCsidlCommonDesktopDirectory, u"C:\\users\\Public\\Desktop"},
    {win::kCsidlAppData, u"C:\\users\\u\\AppData\\Roaming"},
    {win::kCsidlLocalAppData, u"C:\\users\\u\\AppData\\Local"},
    {win::kCsidlCommonAppData, u"C:\\ProgramData"},
    {win::kCsidlProgramFiles, u"C:\\Program Files (x86)"},
    {win::kCsidlProgramFilesCommon, u"C:\\Program Files (x86)\\Common Files"},
};

// The program's arguments split at blanks, double quotes grouping (enough for the tests' own).
std::vector<Text> SplitArguments(TextView line) {
  std::vector<Text> arguments;
  Text current;
  bool quoted = false;
  bool any = false;
  for (char16_t c : line) {
    if (c == u'"') {
      quoted = !quoted;
      any = true;
    } else if (c == u' ' && !quoted) {
      if (any) arguments.push_back(current);
      current.clear();
      any = false;
    } else {
      current.push_back(c);
      any = true;
    }
  }
  if (any) arguments.push_back(current);
  return arguments;
}

// What tests/e2e/helpers/exitwith.exe does: records how it was started, ends with its code.
uint32_t ExitWith(fake::FakeFiles& files, const ShellExecuteInfo& request) {
  const std::vector<Text> arguments = SplitArguments(request.parameters);
  // With no exit code to read, the program ends with 2.
  if (arguments.empty()) return 2;
  if (arguments.size() >= 2) {
    // The record keeps the parameters as they were passed, exit code and quotes included, and not
    // the split arguments. Started with 3 C:\scratch\out.txt x, the program writes the folder, a
    // line break and that whole line to out.txt, then ends with 3.
    TextView tail = request.parameters;
    while (!tail.empty() && tail[0] == u' ') tail.remove_prefix(1);
    const Text folder = request.directory.empty() ? files.CurrentDirectory() : request.directory;
    files.AddFile(arguments[1], testing::Utf16Bytes(folder + u"\r\n" + Text(tail)));
  }
  // Base 0 lets the prefix choose the number system: 10 ends with 10, 0x10 with 16 and 010 with 8.
  // An argument that does not start with a number gives 0.
  const std::string digits(arguments[0].begin(), arguments[0].end());
  return static_cast<uint32_t>(std::strtoul(digits.c_str(), nullptr, 0));
}

class FakeWorld final : public World {
 public:
  FakeWorld() {
    platform_.files.AddFolder(u"C:\\scratch");
    platform_.files.AddFolder(platform_.environment.systemDirectory);
    // A 32-bit program on 64-bit Windows: its system folder is redirected.
    platform_.files.AddFolder(platform_.files.syswow64Folder);
    // The address of the flag is handed over, not its value, so the files can follow it when
    // redirection is switched off or on later.
    platform_.files.ModelWow64Redirection(&platform_.systemInfo.redirectionOff);
    // One table feeds three places, so that both ways of asking for a shell folder name the same
    // path and that path exists.
    for (const auto& folder : kShellFolders) {
      platform_.files.AddFolder(folder.path);
      platform_.shell.SetFolder(folder.csidl, folder.path);
      platform_.shell.SetShfolderFolder(folder.csidl, folder.path);
    }
    platform_.shell.SetLibraryMajor(u"Shlwapi.dll", 6);
    platform_.shell.SetLibraryMajor(u"Shell32.dll", 6);
    platform_.shell.SetLibraryMajor(u"kernel32.dll", 6);
    platform_.environment.SetVariable(u"ProgramW6432", u"C:\\Program Files");
    platform_.files.AddFolder(u"C:\\Program Files");
    platform_.registry.AddKey(RegistryRoot::LocalMachine, u"Software");
    platform_.registry.SetString(RegistryRoot::LocalMachine,
                                 u"Software\\Microsoft\\Internet Explorer", u"Version",
                                 u"9.11.9600.18376");
    platform_.files.AddFile(HelperProgram(u"exitwith.exe"), "MZ");
    // The callback keeps a pointer to this world, which therefore must stay at its address;
    // MakeWorld creates it on the heap and hands out only the pointer.
    platform_.shell.SetProgram(
        HelperProgram(u"exitwith.exe"),
        [this](const ShellExecuteInfo& request) { return ExitWith(platform_.files, request); });
    // This process as the process list of NT names it; its user.
    platform_.process.processes = {{4, u"services.exe"}, {0x2C, u"contract_tests.exe"}};
    // The user name and the USERNAME variable have to agree, because the environment contract
    // compares them.
    platform_.environment.userName = u"u";
    platform_.environment.SetVariable(u"USERNAME", u"u");

    // The test program and its version resource, as contract_tests.rc gives them.
    platform_.process.modulePath = u"C:\\tests\\contract_tests.exe";
    // Each half of the version packs two 16-bit parts, the first in the high word: 7 and 65535
    // give 0x0007FFFF, 300 and 4001 give 0x012C0FA1. The empty u"" in front of the product name
    // joins with it into one UTF-16 literal.
    platform_.files.SetFileVersion(
        platform_.process.modulePath, (CONTRACT_VERSION_MAJOR << 16) | CONTRACT_VERSION_MINOR,
        (CONTRACT_VERSION_BUILD << 16) | CONTRACT_VERSION_REVISION, u"" CONTRACT_PRODUCT_NAME,
        CONTRACT_LANGUAGE, CONTRACT_CODE_PAGE);
    // Its dialog, laid out as Windows shows it.
    fake::DialogLayout dialog;
    dialog.width = 308;
    dialog.height = 161;
    dialog.items = {{CONTRACT_EDIT, {11, 11, 161, 34}},
                    {CONTRACT_CHECK, {11, 49, 161, 65}},
                    {CONTRACT_PROGRESS, {11, 73, 161, 86}},
                    {win::kIdOk, {210, 98, 285, 120}}};
    platform_.ui.AddDialog(CONTRACT_DIALOG, dialog);
    // A modal loop answers other threads until its dialog ends, as on Windows.
    platform_.ui.modalWait = std::chrono::seconds(10);
  }
  Platform& Get() override { return platform_.Get(); }
  Text ScratchFolder() override { return u"C:\\scratch"; }
  // No real process is started here; exitwith.exe is the callback registered in the constructor.
  bool RunsPrograms() const override { return false; }
  Text HelperProgram(TextView name) override { return u"C:\\tools\\" + Text(name); }
  void SetVariable(TextView name, TextView value) override {
    platform_.environment.SetVariable(name, value);
  }
  void WriteRegistryValue(RegistryRoot root, TextView key, TextView name, uint32_t type,
                          const std::string& bytes) override {
    platform_.registry.AddValue(root, key, name, type, bytes);
  }
  bool InstalledPackage(InstalledMsi* package) override {
    *package = {u"{1B2C3D4E-5F60-4718-9A2B-3C4D5E6F7081}",
                u"{2B3C4D5E-6F70-4819-AB3C-4D5E6F708192}", u"2.5.1",
                u"{3C4D5E6F-7081-492A-BC4D-5E6F708192A3}",
                u"C:\\Program Files (x86)\\TinyProduct\\tiny.txt"};
    // The registration reads its values back from *package, so the answer has to be filled in
    // first and the two cannot differ.
    platform_.installer.AddProduct(package->productCode, package->version, package->upgradeCode);
    platform_.installer.AddComponent(package->componentCode, win::kInstallStateLocal,
                                     package->keyPath);
    return true;
  }
  bool WithoutInstallerLibrary() override {
    platform_.installer.SetUnavailable();
    return true;
  }
  void WriteRegistryValue64(RegistryRoot root, TextView key, TextView name, uint32_t type,
                            const std::string& bytes) override {
    // Marks the key as belonging to the 64-bit view alone, then stores the value in it.
    platform_.registry.SetOnlyIn64BitView(root, key);
    platform_.registry.AddValue(root, key, name, type, bytes);
  }
  uint32_t CreateRegistryKey(RegistryRoot root, TextView key) override {
    return platform_.registry.CreateKey(root, key);
  }
  void DeleteRegistryKey(RegistryRoot root, TextView key) override {
    // The key is narrowed one character at a time for the ANSI call, so only ASCII key names come
    // through unchanged.
    platform_.registry.DeleteKeyA(root, std::string(key.begin(), key.end()));
  }
  void DeleteRegistryKey64(RegistryRoot root, TextView key) override {
    platform_.registry.DeleteKeyIn64BitView(root, key);
  }
  bool HttpServer(Text* baseUrl) override {
    fake::FakeInternet& client = platform_.internet;
    client.answerLater = true;  // completions come through the status callback, as they do there
    const std::string file = ContractBytes(kContractFileSize);
    client.AddResource(u"127.0.0.1", 8080, u"/file", file);
    client.AddResource(u"127.0.0.1", 8080, u"/slow", file);
    fake::HttpReply closed;
    closed.cutAt = kContractCutAt;
    client.AddResource(u"127.0.0.1", 8080, u"/cut", file).replies.push_back(closed);
    // Copied from the reply above, so it breaks off at the same byte and differs only in the error
    // reported.
    fake::HttpReply reset = closed;
    reset.cutError = win::kErrorInternetConnectionReset;
    client.AddResource(u"127.0.0.1", 8080, u"/reset", file).replies.push_back(reset);
    // This reply has a body but no HTTP head, for the case of a server that does not speak the
    // protocol.
    fake::HttpReply headless;
    headless.body = "not an answer\r\n";
    headless.noHead = true;
    client.AddResource(u"127.0.0.1", 8080, u"/nohead", "").replies.push_back(headless);
    *baseUrl = u"http://127.0.0.1:8080";
    return true;
  }
  bool FtpServer(Text* baseUrl) override {
    platform_.internet.answerLater = true;
    // The FTP file has the same content as the one served over HTTP, so one expected text does for
    // both.
    platform_.internet.FtpServer(u"127.0.0.1", 2121).files[u"/file"] =
        ContractBytes(kContractFileSize);
    *baseUrl = u"ftp://127.0.0.1:2121";
    return true;
  }
  bool SignedFiles(SignedSamples* samples) override {
    *samples = {u"C:\\scratch\\signed.exe",  u"Contract Signer",
                u"C:\\scratch\\changed.exe", u"C:\\scratch\\unsigned.exe",
                u"C:\\scratch\\no-cn.exe",   u"C:\\scratch\\two-cn.exe"};
    // The contents matter as much as the paths: the trust entries below are registered under the
    // very bytes written here, and the unsigned file's MZ has no entry.
    platform_.files.AddFile(samples->signedFile, "MZ signed");
    platform_.files.AddFile(samples->changedFile, "MZ signeD");
    platform_.files.AddFile(samples->unsignedFile, "MZ");
    // As Wine answers: a root in no store is not looked at.
    platform_.trust.AddSigned("MZ signed", samples->signer);
    // One letter differs from the signed content, which gives this file an entry of its own: the
    // same signer, but a digest that does not match.
    platform_.trust.AddSigned("MZ signeD", samples->signer, win::kTrustEBadDigest);
    platform_.files.AddFile(samples->noCnFile, "MZ no CN");
    platform_.files.AddFile(samples->twoCnFile, "MZ two CNs");
    // Signed, yet with no common name to report.
    platform_.trust.AddSignedWithNames("MZ no CN", {});
    // The expected signer comes second, so code that looks only at the first name finds Other.
    platform_.trust.AddSignedWithNames("MZ two CNs", {u"Other", samples->signer});
    return true;
  }
  bool WithoutTrustLibrary() override {
    platform_.trust.SetUnavailable();
    return true;
  }

 private:
  // The one state behind all overrides: what a test sets up through World it reads back through
  // the services of Get.
  fake::FakePlatform platform_;
};

}  // namespace

std::unique_ptr<World> MakeWorld() { return std::make_unique<FakeWorld>(); }

}  // namespace prereq::contract
