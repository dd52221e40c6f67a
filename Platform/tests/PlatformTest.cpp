// Tests of the Windows-calls layer: the HRESULT rule, thread handles, text
// conversion, the application-data root, folders, modules and message boxes.
#include "AppDataFolder.h"
#include "FileSystem.h"
#include "MessageBox.h"
#include "Sockets.h"
#include "Modules.h"
#include "ScopedEnv.h"
#include "TextConversion.h"
#include "Threads.h"

#include <gtest/gtest.h>

#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <clocale>
#include <cstdlib>
#include <filesystem>
#include <fstream>

namespace fs = std::filesystem;
using namespace platform;
using platformtest::ScopedEnv;

namespace {

// The folder is removed, not created: a test that needs it to exist makes it itself, and one that
// checks creation can rely on its absence. The process id keeps test processes running side by
// side out of each other's folders.
fs::path FreshFolder(const std::string& name) {
    fs::path dir = fs::temp_directory_path() / ("kelvo-platform-" + name + "-" + std::to_string(::getpid()));
    fs::remove_all(dir);
    return dir;
}

}  // namespace

TEST(HresultFromWin32, FollowsTheWindowsRule) {
    // A positive error keeps its low 16 bits under 0x8007, so 0x12345 loses its top digit and
    // becomes 0x80072345. Zero and negative values pass through unchanged: 0 must stay success,
    // and -1 stays 0xFFFFFFFF.
    struct Case {
        long error;
        uint32_t expected;
    } cases[] = {
        {0, 0},
        {5, 0x80070005u},
        {11, 0x8007000Bu},
        {0x12345, 0x80072345u},
        {-1, 0xFFFFFFFFu},
        {-5, static_cast<uint32_t>(-5)},
    };
    for (const auto& c : cases) EXPECT_EQ(static_cast<uint32_t>(HRESULT_FROM_WIN32(c.error)), c.expected) << c.error;
}

namespace {

// Shared between the test and the thread it starts. The test reads the fields after
// WaitForStartedThreads has returned, so the thread is done writing by then.
struct SelfClosingThread {
    HANDLE handle = nullptr;
    HANDLE seenByThread = nullptr;
    std::atomic<bool> closed{false};
};

unsigned CloseOwnHandle(void* raw) {
    auto* t = static_cast<SelfClosingThread*>(raw);
    t->seenByThread = t->handle;  // stored before this proc runs
    t->closed = CloseHandle(t->handle);
    return 0;
}

}  // namespace

TEST(Threads, HandleIsStoredBeforeTheThreadRunsSoItCanCloseIt) {
    // A start that let the thread run before its handle was stored would go wrong on some runs and
    // not others, hence the repetition.
    for (int i = 0; i < 50; ++i) {
        SelfClosingThread t;
        ASSERT_TRUE(BeginThread(CloseOwnHandle, &t, &t.handle));
        ASSERT_TRUE(WaitForStartedThreads(5000));
        EXPECT_NE(t.seenByThread, nullptr);
        // Compares handle values and nothing more; the thread has already closed the handle.
        EXPECT_EQ(t.seenByThread, t.handle);
        EXPECT_TRUE(t.closed);
    }
}

TEST(Threads, FailedStartLeavesNoHandleAndSetsLastError) {
    FailNextThreadStartsForTesting(1, 11);
    // A non-null start value, so that the null found afterwards must have been written by the
    // failed call.
    HANDLE handle = reinterpret_cast<HANDLE>(0x1);
    SetLastError(0);
    // The null context is harmless because the proc must not run here; CloseOwnHandle would
    // dereference it.
    EXPECT_FALSE(BeginThread(CloseOwnHandle, nullptr, &handle));
    EXPECT_EQ(handle, nullptr);
    EXPECT_EQ(GetLastError(), 11u);
    // A failed start must not count as a thread still to be waited for.
    EXPECT_TRUE(WaitForStartedThreads(100));
}

TEST(TextConversion, CLocaleConvertsAsciiAndRefusesOtherBytes) {
    std::setlocale(LC_CTYPE, "C");
    std::wstring wide;
    // The escape \000 ends after three octal digits, so the text is "scan", a zero character and
    // "1.jpg": 4 + 1 + 5 = 10. The length is given because a string built from the bare pointer
    // would stop at the zero.
    EXPECT_TRUE(NarrowToWide(std::string("scan\0001.jpg", 10), wide));
    EXPECT_EQ(wide, std::wstring(L"scan\0001.jpg", 10));
    EXPECT_FALSE(NarrowToWide("b\xe4r", wide));
    // The earlier conversion left text in wide, so this shows that a failure clears the output.
    EXPECT_TRUE(wide.empty());
    std::string narrow;
    EXPECT_TRUE(WideToNarrow(L"/tmp/a.jpg", narrow));
    EXPECT_EQ(narrow, "/tmp/a.jpg");
    EXPECT_FALSE(WideToNarrow(L"\x4e2d", narrow));
}

TEST(TextConversion, Utf8LocaleRoundTrips) {
    // setlocale returns null and changes nothing when the locale is not installed.
    if (!std::setlocale(LC_CTYPE, "C.UTF-8")) GTEST_SKIP() << "no C.UTF-8 locale";
    std::wstring wide;
    // C3 A4 is the UTF-8 form of U+00E4, so four bytes become three wide characters.
    ASSERT_TRUE(NarrowToWide("b\xc3\xa4r", wide));
    EXPECT_EQ(wide, L"b\x00e4r");
    std::string narrow;
    ASSERT_TRUE(WideToNarrow(wide, narrow));
    EXPECT_EQ(narrow, "b\xc3\xa4r");
    EXPECT_FALSE(NarrowToWide("b\xe4r", wide));  // a lone Latin-1 byte is no UTF-8
    // The locale belongs to the whole process and would otherwise carry over into later tests.
    std::setlocale(LC_CTYPE, "C");
}

TEST(TextConversion, WidenByCharKeepsEveryByte) {
    // Where char is signed, 0xE4 is negative, and widening it directly would give 0xFFFFFFE4 in a
    // 32-bit wchar_t instead of 0xE4.
    EXPECT_EQ(WidenByChar("http://h\xe4"), std::wstring(L"http://h\x00e4"));
}

TEST(AppDataFolder, SetterBeatsEnvironmentAndTheFolderIsCreated) {
    fs::path fromEnv = FreshFolder("env");
    // Two missing levels, so the parent has to be created as well.
    fs::path fromSetter = FreshFolder("set") / "nested";
    ::setenv(kCommonAppDataEnv, fromEnv.c_str(), 1);
    // An empty setter value hands the choice back to the environment variable.
    SetCommonAppDataFolder("");
    std::string folder;
    ASSERT_TRUE(GetCommonAppDataFolder(folder));
    EXPECT_EQ(folder, fromEnv.string());
    EXPECT_TRUE(fs::is_directory(fromEnv));

    // The variable is still set, so this shows the setter winning. The trailing slash has to be
    // gone from the result, since fs::path treats "x/" and "x" as different.
    SetCommonAppDataFolder(fromSetter.string() + "/");
    std::wstring wide;
    ASSERT_TRUE(GetCommonAppDataFolder(wide));
    EXPECT_EQ(fs::path(wide), fromSetter);
    EXPECT_TRUE(fs::is_directory(fromSetter));

    SetCommonAppDataFolder("");
    ::unsetenv(kCommonAppDataEnv);
    fs::remove_all(fromEnv);
    fs::remove_all(fromSetter.parent_path());
}

namespace {

// The mask drops the set-id and sticky bits; a set-group-id bit can be inherited from the parent
// folder and would upset the comparison with 0700.
unsigned Rights(const fs::path& path) { return static_cast<unsigned>(fs::status(path).permissions()) & 0777; }

}  // namespace

// Another local user must not be able to plant files or links in the root
// that the fault log is written into; the maker's folder the log goes into
// comes with the root.
TEST(AppDataFolder, TheDefaultIsAFolderOfTheUsersOwnCreatedOwnerOnly) {
    fs::path base = FreshFolder("peruser");
    // These strings must outlive the table below, which holds pointers into them.
    const std::string state = (base / "state").string(), cache = (base / "cache").string(),
                      home = (base / "home").string();
    // The rows walk down the order of choice: the state folder wins over a cache folder that is
    // also set, a relative state folder falls through to the cache, and with both unset the root
    // lies under HOME.
    struct Case {
        const char* state;
        const char* cache;
        fs::path expected;
    } cases[] = {
        {state.c_str(), cache.c_str(), base / "state" / "kelvo-common-appdata"},
        {"relative/state", cache.c_str(), base / "cache" / "kelvo-common-appdata"},  // relative: ignored
        {nullptr, nullptr, base / "home" / ".local" / "state" / "kelvo-common-appdata"},
    };
    for (const Case& c : cases) {
        // Made anew for each row, so the variables are put back even when an ASSERT leaves the
        // test early.
        ScopedEnv env;
        env.Set(kCommonAppDataEnv, nullptr);
        env.Set("XDG_STATE_HOME", c.state);
        env.Set("XDG_CACHE_HOME", c.cache);
        env.Set("HOME", home.c_str());
        SetCommonAppDataFolder("");
        std::string folder;
        SCOPED_TRACE(c.expected.string());
        ASSERT_TRUE(GetCommonAppDataFolder(folder));
        EXPECT_EQ(folder, c.expected.string());
        EXPECT_EQ(Rights(folder), 0700u);
        // The fault log creates one level below the maker's folder.
        EXPECT_TRUE(fs::is_directory(c.expected / "Kelvo"));
        EXPECT_EQ(Rights(c.expected / "Kelvo"), 0700u);

        fs::permissions(folder, fs::perms(0755));  // made wider by someone: narrowed again
        ASSERT_TRUE(GetCommonAppDataFolder(folder));
        EXPECT_EQ(Rights(folder), 0700u);
    }
    fs::remove_all(base);
}

TEST(FileSystem, AppendingRefusesALinkInTheFilesPlace) {
    fs::path dir = FreshFolder("append");
    fs::create_directories(dir);
    const fs::path log = dir / "log.txt", victim = dir / "victim.txt", link = dir / "link.txt";
    EXPECT_TRUE(AppendToFileNoFollow(log.string(), "one\r\n"));
    EXPECT_TRUE(AppendToFileNoFollow(log.string(), "two\r\n"));
    // The temporary stream closes at the end of the statement, so the text is on disk before the
    // link is tried.
    std::ofstream(victim) << "mine";
    fs::create_symlink(victim, link);
    EXPECT_FALSE(AppendToFileNoFollow(link.string(), "planted"));

    auto read = [](const fs::path& p) {
        std::ifstream in(p, std::ios::binary);
        return std::string((std::istreambuf_iterator<char>(in)), {});
    };
    EXPECT_EQ(read(log), "one\r\ntwo\r\n");
    EXPECT_EQ(read(victim), "mine");
    fs::remove_all(dir);
}

TEST(FileSystem, UniqueFilesAreNewAndReplacingKeepsFoldersInTheWay) {
    fs::path dir = FreshFolder("unique");
    // A folder with an image's name, used below as a target that must not be replaced.
    fs::create_directories(dir / "busy.jpg");
    std::string first, second;
    int a = CreateUniqueFile(dir.string(), ".p-", ".part", first);
    int b = CreateUniqueFile(dir.string(), ".p-", ".part", second);
    ASSERT_GE(a, 0);
    ASSERT_GE(b, 0);
    EXPECT_NE(first, second);
    EXPECT_EQ(fs::path(first).parent_path(), dir);
    EXPECT_TRUE(WriteToFile(a, "abc", 3));
    EXPECT_TRUE(CloseFile(a));
    EXPECT_TRUE(CloseFile(b));
    // The failed call must leave the name in first alone, because the second ReplaceFile below
    // still uses it.
    EXPECT_LT(CreateUniqueFile((dir / "missing").string(), ".p-", ".part", first), 0);

    // The empty file goes in first and the one holding "abc" second, so reading "abc" back proves
    // the replacement.
    EXPECT_TRUE(ReplaceFile(second, (dir / "page.jpg").string()));
    EXPECT_TRUE(ReplaceFile(first, (dir / "page.jpg").string()));  // an existing file is replaced
    std::ifstream page(dir / "page.jpg", std::ios::binary);
    EXPECT_EQ(std::string((std::istreambuf_iterator<char>(page)), {}), "abc");
    EXPECT_FALSE(ReplaceFile((dir / "page.jpg").string(), (dir / "busy.jpg").string()));  // a folder stays
    EXPECT_TRUE(fs::is_directory(dir / "busy.jpg"));
    // Succeeds because the refused replacement left its source file in place.
    EXPECT_TRUE(RemoveFile((dir / "page.jpg").string()));
    EXPECT_FALSE(RemoveFile((dir / "busy.jpg").string()));  // files only
    fs::remove_all(dir);
}

TEST(FileSystem, FoldersFilesAndPatterns) {
    fs::path dir = FreshFolder("fs");
    EXPECT_FALSE(CreateDirectoryOne((dir / "a" / "b").string()));  // parent missing
    EXPECT_TRUE(CreateDirectoryTree((dir / "a" / "b").wstring()));
    EXPECT_TRUE(CreateDirectoryTree((dir / "a" / "b").string()));  // exists: still true
    EXPECT_FALSE(CreateDirectoryOne((dir / "a").wstring()));       // exists: fails
    EXPECT_TRUE(CreateDirectoryOne((dir / "c").string()));

    EXPECT_FALSE(FolderHasMatch(dir.wstring(), L"*.xml"));
    // The upper-case extension checks that the pattern ignores case.
    std::ofstream(dir / "Preset.XML") << "<x/>";
    EXPECT_TRUE(FolderHasMatch(dir.wstring(), L"*.xml"));
    EXPECT_FALSE(FolderHasMatch((dir / "missing").wstring(), L"*.xml"));

    std::ofstream(dir / "target.xml") << "old";
    EXPECT_FALSE(CopyFileNoOverwrite((dir / "Preset.XML").wstring(), (dir / "target.xml").wstring()));
    std::ifstream kept(dir / "target.xml");
    std::string content((std::istreambuf_iterator<char>(kept)), {});
    EXPECT_EQ(content, "old");
    EXPECT_TRUE(CopyFileNoOverwrite((dir / "Preset.XML").wstring(), (dir / "copy.xml").wstring()));
    EXPECT_TRUE(FileExists((dir / "copy.xml").wstring()));
    fs::remove_all(dir);
}

TEST(Modules, FindsLoadedModulesByFileName) {
    std::wstring path;
    // The name differs in case from the loaded file, while the path comes back in the file's own
    // spelling.
    EXPECT_TRUE(GetLoadedModulePath("LIBC.SO.6", path));
    EXPECT_NE(path.find(L"libc.so.6"), std::wstring::npos);
    EXPECT_FALSE(GetLoadedModulePath("qrlscn_NotLoaded.ds", path));
    EXPECT_TRUE(GetExecutablePath(path));
    // Ties the test to the name of its executable; renaming the target breaks it.
    EXPECT_NE(path.find(L"platform_tests"), std::wstring::npos);
    std::wstring text;
    EXPECT_FALSE(LoadModuleString(nullptr, 1, text));
    EXPECT_EQ(LoadLibrary("/nonexistent/module.so"), nullptr);
}

TEST(MessageBox, ScriptedPromptSeesTheBoxAndAnswers) {
    MessageBoxRequest seen;
    SetMessageBoxPrompt([&](const MessageBoxRequest& box) {
        seen = box;
        return IDCANCEL;
    });
    // IDCANCEL differs from the unprompted answer for this style, IDRETRY, so it must have come
    // from the prompt.
    EXPECT_EQ(ShowMessageBox(L"Paper jam", L"Scanner", MB_RETRYCANCEL | MB_TOPMOST), IDCANCEL);
    EXPECT_EQ(seen.caption, L"Scanner");
    EXPECT_EQ(seen.text, L"Paper jam");
    EXPECT_EQ(seen.style, MB_RETRYCANCEL | MB_TOPMOST);

    // Also drops the lambda, which refers to the local variable seen and must not be called after
    // this test. Without a prompt the box answers with its first button: OK, or Retry for a
    // retry/cancel box.
    SetMessageBoxPrompt(nullptr);
    EXPECT_EQ(ShowMessageBox(L"t", L"c", MB_TOPMOST), IDOK);
    EXPECT_EQ(ShowMessageBox(L"t", L"c", MB_RETRYCANCEL | MB_TOPMOST), IDRETRY);
}

TEST(Sockets, AWriteToAClosedConnectionFailsInsteadOfEndingTheProcess) {
    UseWindowsSocketSemantics();
    int fds[2];
    // With a local socket pair the first write after the peer closes fails at once; over TCP it
    // could still succeed.
    ASSERT_EQ(::socketpair(AF_UNIX, SOCK_STREAM, 0, fds), 0);
    ::close(fds[1]);
    // Plain write takes no flag to suppress the signal, so the result depends on the setting made
    // above.
    EXPECT_EQ(::write(fds[0], "x", 1), -1);  // without the setting: SIGPIPE
    EXPECT_EQ(errno, EPIPE);
    ::close(fds[0]);
}
