// Tests of the Windows-calls layer: the HRESULT rule, thread handles, text
// conversion, the application-data root, folders, modules and message boxes.
#include "AppDataFolder.h"
#include "FileSystem.h"
#include "MessageBox.h"
#include "Sockets.h"
#include "Modules.h"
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

namespace {

fs::path FreshFolder(const std::string& name)
{
    fs::path dir = fs::temp_directory_path() / ("kelvo-platform-" + name + "-" + std::to_string(::getpid()));
    fs::remove_all(dir);
    return dir;
}

}  // namespace

TEST(HresultFromWin32, FollowsTheWindowsRule)
{
    struct Case { long error; uint32_t expected; } cases[] = {
        {0, 0}, {5, 0x80070005u}, {11, 0x8007000Bu}, {0x12345, 0x80072345u}, {-1, 0xFFFFFFFFu},
        {-5, static_cast<uint32_t>(-5)},
    };
    for (const auto& c : cases)
        EXPECT_EQ(static_cast<uint32_t>(HRESULT_FROM_WIN32(c.error)), c.expected) << c.error;
}

namespace {

struct SelfClosingThread {
    HANDLE handle = nullptr;
    HANDLE seenByThread = nullptr;
    std::atomic<bool> closed{false};
};

unsigned CloseOwnHandle(void* raw)
{
    auto* t = static_cast<SelfClosingThread*>(raw);
    t->seenByThread = t->handle;  // stored before this proc runs
    t->closed = CloseHandle(t->handle);
    return 0;
}

}  // namespace

TEST(Threads, HandleIsStoredBeforeTheThreadRunsSoItCanCloseIt)
{
    for (int i = 0; i < 50; ++i) {
        SelfClosingThread t;
        ASSERT_TRUE(BeginThread(CloseOwnHandle, &t, &t.handle));
        ASSERT_TRUE(WaitForStartedThreads(5000));
        EXPECT_NE(t.seenByThread, nullptr);
        EXPECT_EQ(t.seenByThread, t.handle);
        EXPECT_TRUE(t.closed);
    }
}

TEST(Threads, FailedStartLeavesNoHandleAndSetsLastError)
{
    FailNextThreadStartsForTesting(1, 11);
    HANDLE handle = reinterpret_cast<HANDLE>(0x1);
    SetLastError(0);
    EXPECT_FALSE(BeginThread(CloseOwnHandle, nullptr, &handle));
    EXPECT_EQ(handle, nullptr);
    EXPECT_EQ(GetLastError(), 11u);
    EXPECT_TRUE(WaitForStartedThreads(100));
}

TEST(TextConversion, CLocaleConvertsAsciiAndRefusesOtherBytes)
{
    std::setlocale(LC_CTYPE, "C");
    std::wstring wide;
    EXPECT_TRUE(NarrowToWide(std::string("scan\0001.jpg", 10), wide));
    EXPECT_EQ(wide, std::wstring(L"scan\0001.jpg", 10));
    EXPECT_FALSE(NarrowToWide("b\xe4r", wide));
    EXPECT_TRUE(wide.empty());
    std::string narrow;
    EXPECT_TRUE(WideToNarrow(L"/tmp/a.jpg", narrow));
    EXPECT_EQ(narrow, "/tmp/a.jpg");
    EXPECT_FALSE(WideToNarrow(L"\x4e2d", narrow));
}

TEST(TextConversion, Utf8LocaleRoundTrips)
{
    if (!std::setlocale(LC_CTYPE, "C.UTF-8"))
        GTEST_SKIP() << "no C.UTF-8 locale";
    std::wstring wide;
    ASSERT_TRUE(NarrowToWide("b\xc3\xa4r", wide));
    EXPECT_EQ(wide, L"b\x00e4r");
    std::string narrow;
    ASSERT_TRUE(WideToNarrow(wide, narrow));
    EXPECT_EQ(narrow, "b\xc3\xa4r");
    EXPECT_FALSE(NarrowToWide("b\xe4r", wide));  // a lone Latin-1 byte is no UTF-8
    std::setlocale(LC_CTYPE, "C");
}

TEST(TextConversion, WidenByCharKeepsEveryByte)
{
    EXPECT_EQ(WidenByChar("http://h\xe4"), std::wstring(L"http://h\x00e4"));
}

TEST(AppDataFolder, SetterBeatsEnvironmentAndTheFolderIsCreated)
{
    fs::path fromEnv = FreshFolder("env");
    fs::path fromSetter = FreshFolder("set") / "nested";
    ::setenv(kCommonAppDataEnv, fromEnv.c_str(), 1);
    SetCommonAppDataFolder("");
    std::string folder;
    ASSERT_TRUE(GetCommonAppDataFolder(folder));
    EXPECT_EQ(folder, fromEnv.string());
    EXPECT_TRUE(fs::is_directory(fromEnv));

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

TEST(FileSystem, FoldersFilesAndPatterns)
{
    fs::path dir = FreshFolder("fs");
    EXPECT_FALSE(CreateDirectoryOne((dir / "a" / "b").string()));  // parent missing
    EXPECT_TRUE(CreateDirectoryTree((dir / "a" / "b").wstring()));
    EXPECT_TRUE(CreateDirectoryTree((dir / "a" / "b").string()));  // exists: still true
    EXPECT_FALSE(CreateDirectoryOne((dir / "a").wstring()));       // exists: fails
    EXPECT_TRUE(CreateDirectoryOne((dir / "c").string()));

    EXPECT_FALSE(FolderHasMatch(dir.wstring(), L"*.xml"));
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

TEST(Modules, FindsLoadedModulesByFileName)
{
    std::wstring path;
    EXPECT_TRUE(GetLoadedModulePath("LIBC.SO.6", path));
    EXPECT_NE(path.find(L"libc.so.6"), std::wstring::npos);
    EXPECT_FALSE(GetLoadedModulePath("qrlscn_NotLoaded.ds", path));
    EXPECT_TRUE(GetExecutablePath(path));
    EXPECT_NE(path.find(L"platform_tests"), std::wstring::npos);
    std::wstring text;
    EXPECT_FALSE(LoadModuleString(nullptr, 1, text));
    EXPECT_EQ(LoadLibrary("/nonexistent/module.so"), nullptr);
}

TEST(MessageBox, ScriptedPromptSeesTheBoxAndAnswers)
{
    MessageBoxRequest seen;
    SetMessageBoxPrompt([&](const MessageBoxRequest& box) {
        seen = box;
        return IDCANCEL;
    });
    EXPECT_EQ(ShowMessageBox(L"Paper jam", L"Scanner", MB_RETRYCANCEL | MB_TOPMOST), IDCANCEL);
    EXPECT_EQ(seen.caption, L"Scanner");
    EXPECT_EQ(seen.text, L"Paper jam");
    EXPECT_EQ(seen.style, MB_RETRYCANCEL | MB_TOPMOST);

    SetMessageBoxPrompt(nullptr);
    EXPECT_EQ(ShowMessageBox(L"t", L"c", MB_TOPMOST), IDOK);
    EXPECT_EQ(ShowMessageBox(L"t", L"c", MB_RETRYCANCEL | MB_TOPMOST), IDRETRY);
}

TEST(Sockets, AWriteToAClosedConnectionFailsInsteadOfEndingTheProcess)
{
    UseWindowsSocketSemantics();
    int fds[2];
    ASSERT_EQ(::socketpair(AF_UNIX, SOCK_STREAM, 0, fds), 0);
    ::close(fds[1]);
    EXPECT_EQ(::write(fds[0], "x", 1), -1);  // without the setting: SIGPIPE
    EXPECT_EQ(errno, EPIPE);
    ::close(fds[0]);
}
