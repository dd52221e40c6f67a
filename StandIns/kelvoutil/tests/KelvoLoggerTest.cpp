// The logger stand-in writes real files: where they go, how Windows-style
// formats render on either platform, and that concurrent lines stay whole.
#include "KelvoLogger.h"

#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <regex>
#include <set>
#include <string>
#include <thread>
#include <vector>

#ifdef _WIN32
#include <windows.h>
#else
#include <unistd.h>
#endif

namespace fs = std::filesystem;

namespace {

// A null folder removes the variable altogether, which is different from setting it to an empty
// value.
void SetLogDirVariable(const fs::path* folder) {
#ifdef _WIN32
    SetEnvironmentVariableW(L"KELVO_LOG_DIR", folder ? folder->wstring().c_str() : nullptr);
#else
    if (folder)
        setenv("KELVO_LOG_DIR", folder->string().c_str(), 1);
    else
        unsetenv("KELVO_LOG_DIR");
#endif
}

unsigned long ProcessId() {
#ifdef _WIN32
    return GetCurrentProcessId();
#else
    return static_cast<unsigned long>(getpid());
#endif
}

// A folder of the test's own, named in KELVO_LOG_DIR while the test runs.
class LoggerTest : public ::testing::Test {
protected:
    void SetUp() override {
        static std::atomic<int> counter{0};
        // The process id separates test runs going on at the same time, and the static counter
        // separates the tests within one run, since each test gets a new fixture object.
        m_folder = fs::temp_directory_path() /
                   ("kelvo-logger-test-" + std::to_string(ProcessId()) + "-" + std::to_string(counter++));
        fs::create_directories(m_folder);
        SetLogDirVariable(&m_folder);
    }
    void TearDown() override {
        // The variable goes first, so that nothing logged later is directed to a folder that is
        // about to vanish.
        SetLogDirVariable(nullptr);
        std::error_code ignored;
        // The error_code overload reports a failure instead of throwing, so a file still held open
        // does not fail the test.
        fs::remove_all(m_folder, ignored);
    }

    // The file's lines, without their line ends.
    static std::vector<std::string> ReadLines(const fs::path& file) {
        // Opened in binary so that both platforms see the same bytes; the carriage return of a
        // Windows line end is then taken off by hand.
        std::ifstream in(file, std::ios::binary);
        std::vector<std::string> lines;
        std::string line;
        while (std::getline(in, line)) {
            if (!line.empty() && line.back() == '\r') line.pop_back();
            lines.push_back(line);
        }
        return lines;
    }

    // The message part of a line, or "<malformed>" when the line does not
    // start with a timestamp and a thread id.
    static std::string Message(const std::string& line) {
        // The time must have exactly three decimals and the thread id must be decimal. The
        // trailing space belongs to the prefix, so the message starts right after it.
        static const std::regex prefix(R"(^\d{4}-\d{2}-\d{2} \d{2}:\d{2}:\d{2}\.\d{3} \[\d+\] )");
        std::smatch match;
        if (!std::regex_search(line, match, prefix)) return "<malformed>";
        return match.suffix().str();
    }

    // Set anew by SetUp for each test; the tests build the paths of their expected log files from
    // it.
    fs::path m_folder;
};

TEST_F(LoggerTest, InitFileOpensNamedLogInTheChosenFolder) {
    auto logger = std::make_unique<CKelvoLogger>();
    ASSERT_TRUE(logger->InitFile(L"WIA"));
    const fs::path expected = m_folder / "WIA.log";
    EXPECT_EQ(fs::path(logger->LogFilePath()), expected);
    logger->WriteToLog(L"InitializeScanner Enter");
    // This message brings its own line end. The logger must not add a second one, or the count
    // below would be 3 with a blank line.
    logger->WriteToLog(L"Entered - CQRL_Scanner::CleanUp\r\n");
    // The logger is destroyed before the file is read, so that its file is finished and nothing it
    // might still hold is missed.
    logger.reset();
    const auto lines = ReadLines(expected);
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(Message(lines[0]), "InitializeScanner Enter");
    EXPECT_EQ(Message(lines[1]), "Entered - CQRL_Scanner::CleanUp");
}

TEST_F(LoggerTest, WithoutInitFileTheDefaultNameIsUsed) {
    auto logger = std::make_unique<CKelvoLogger>();
    // No file is chosen at construction: the path stays empty until the first write picks the
    // default name.
    EXPECT_EQ(logger->LogFilePath(), L"");
    logger->WriteToLog(L"first line");
    EXPECT_EQ(fs::path(logger->LogFilePath()), m_folder / "kelvo.log");
    logger.reset();
    const auto lines = ReadLines(m_folder / "kelvo.log");
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(Message(lines[0]), "first line");
}

TEST_F(LoggerTest, InitFileAgainSwitchesToTheNewFile) {
    auto logger = std::make_unique<CKelvoLogger>();
    ASSERT_TRUE(logger->InitFile(L"one"));
    logger->WriteToLog(L"to one");
    ASSERT_TRUE(logger->InitFile(L"two"));
    logger->WriteToLog(L"to two");
    logger.reset();
    // Exactly one line here shows that the second message went only to the new file and that
    // switching left the first file's content alone.
    EXPECT_EQ(ReadLines(m_folder / "one.log").size(), 1u);
    const auto two = ReadLines(m_folder / "two.log");
    ASSERT_EQ(two.size(), 1u);
    EXPECT_EQ(Message(two[0]), "to two");
}

TEST_F(LoggerTest, AnUnopenableLogDropsLinesQuietly) {
    auto logger = std::make_unique<CKelvoLogger>();
    // The name leads into a folder that does not exist, so opening fails. The write that follows
    // must neither crash nor fall back to another file, as the empty path confirms.
    EXPECT_FALSE(logger->InitFile(L"no-such-folder/x"));
    logger->WriteToLog(L"dropped %d", 1);
    EXPECT_EQ(logger->LogFilePath(), L"");
}

// Pairs the expected message with a callable that makes the logging call, because variadic
// arguments cannot be kept in a table as data.
struct FormatCase {
    const char* expected;
    std::function<void(CKelvoLogger&)> write;
};

// In Windows wide formats %s takes a wide string and %S a narrow one, while standard C reads %s as
// narrow even in a wide format. The cases hold both platforms to the Windows reading.
TEST_F(LoggerTest, FormatsHaveTheirWindowsMeanings) {
    const std::wstring wideText = L"wide text";
    const std::string narrowText = "narrow text";
    const FormatCase cases[] = {
        {"wide: wide text", [&](CKelvoLogger& l) { l.WriteToLog(L"wide: %s", wideText.c_str()); }},
        {"narrow: narrow text", [&](CKelvoLogger& l) { l.WriteToLog(L"narrow: %S", narrowText.c_str()); }},
        {"both: wide text / narrow text",
         [&](CKelvoLogger& l) { l.WriteToLog(L"both: %s / %S", wideText.c_str(), narrowText.c_str()); }},
        {"forced: narrow text wide text",
         [&](CKelvoLogger& l) { l.WriteToLog(L"forced: %hs %ls", narrowText.c_str(), wideText.c_str()); }},
        {"padded: [   ab] [cd   ]", [](CKelvoLogger& l) { l.WriteToLog(L"padded: [%5s] [%-5S]", L"ab", "cd"); }},
        {"chars: w n", [](CKelvoLogger& l) { l.WriteToLog(L"chars: %c %C", L'w', 'n'); }},
        {"ints: -42 123456789 4000000000 ff 00ff 7%",
         [](CKelvoLogger& l) {
             // 255 gives ff with %x and 00ff with %04x, 4000000000 fits only when read as
             // unsigned, and the doubled percent sign prints one.
             l.WriteToLog(L"ints: %d %ld %u %x %04x 7%%", -42, 123456789L, 4000000000u, 255u, 255u);
         }},
        {"accent: \xC3\xA9t\xC3\xA9", [](CKelvoLogger& l) { l.WriteToLog(L"accent: %s", L"\u00e9t\u00e9"); }},
        {"no arguments %", [](CKelvoLogger& l) { l.WriteToLog(L"no arguments %%"); }},
    };
    auto logger = std::make_unique<CKelvoLogger>();
    ASSERT_TRUE(logger->InitFile(L"formats"));
    for (const FormatCase& c : cases) c.write(*logger);
    int marker = 0;
    // Kept out of the table because its text depends on the platform and on the address; it is the
    // one extra line in the count below.
    logger->WriteToLog(L"pointer %p", static_cast<void*>(&marker));
    logger.reset();

    const auto lines = ReadLines(m_folder / "formats.log");
    // The count is asserted before any indexing: line i is compared with case i, so a missing line
    // would shift the rest.
    ASSERT_EQ(lines.size(), std::size(cases) + 1);
    for (size_t i = 0; i < std::size(cases); ++i) EXPECT_EQ(Message(lines[i]), cases[i].expected);

    // The two C libraries print pointers differently ("0x..." and zero-padded
    // upper case); both hold the address's hex digits.
    std::string message = Message(lines.back());
    for (char& ch : message) ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
    char hex[32];
    // The address is printed without prefix or padding and searched for inside the upper-cased
    // message, so it is found in either library's form.
    std::snprintf(hex, sizeof hex, "%llX", static_cast<unsigned long long>(reinterpret_cast<uintptr_t>(&marker)));
    EXPECT_NE(message.find(hex), std::string::npos) << message;
}

TEST_F(LoggerTest, ConcurrentWritersDoNotMixLines) {
    constexpr int kThreads = 8;
    constexpr int kLinesPerThread = 250;
    // The long payload makes a mixed line easy to notice: a fragment of another message would
    // break the run of 120 characters.
    const std::wstring payload(120, L'x');
    auto logger = std::make_unique<CKelvoLogger>();
    ASSERT_TRUE(logger->InitFile(L"concurrent"));
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t)
        threads.emplace_back([&, t] {
            // The writer number t is captured by value because the loop goes on changing it. The
            // logger and payload are captured by reference and outlive the threads, which are
            // joined below.
            for (int n = 0; n < kLinesPerThread; ++n)
                logger->WriteToLog(L"writer %d line %d %s end", t, n, payload.c_str());
        });
    for (std::thread& thread : threads) thread.join();
    logger.reset();

    const auto lines = ReadLines(m_folder / "concurrent.log");
    ASSERT_EQ(lines.size(), static_cast<size_t>(kThreads * kLinesPerThread));
    const std::string tail = " " + std::string(120, 'x') + " end";
    // Holds the line number expected next from each writer, so a lost, repeated or swapped line
    // shows up.
    std::vector<int> nextLine(kThreads, 0);
    std::set<std::string> threadIds;
    for (const std::string& line : lines) {
        const std::string message = Message(line);
        int writer = -1, number = -1, consumed = 0;
        ASSERT_EQ(std::sscanf(message.c_str(), "writer %d line %d%n", &writer, &number, &consumed), 2) << line;
        ASSERT_GE(writer, 0);
        ASSERT_LT(writer, kThreads);
        EXPECT_EQ(message.substr(static_cast<size_t>(consumed)), tail) << line;
        // Each writer's lines arrive in its own order.
        EXPECT_EQ(number, nextLine[writer]++) << line;
        threadIds.insert(line.substr(line.find('['), line.find(']') - line.find('[')));
    }
    // Eight different ids for eight writers show that the bracketed number is that of the thread
    // that logged the line.
    EXPECT_EQ(threadIds.size(), static_cast<size_t>(kThreads));
}

TEST_F(LoggerTest, OneProcessWideInstance) {
    CKelvoLogger* first = CKelvoLogger::GetLogInstance();
    ASSERT_NE(first, nullptr);
    std::vector<CKelvoLogger*> seen(4, nullptr);
    std::vector<std::thread> threads;
    // Each thread writes only its own element of a vector whose size is fixed, so no lock is
    // needed.
    for (size_t i = 0; i < seen.size(); ++i)
        threads.emplace_back([&seen, i] { seen[i] = CKelvoLogger::GetLogInstance(); });
    for (std::thread& t : threads) t.join();
    for (CKelvoLogger* p : seen) EXPECT_EQ(p, first);
}

TEST_F(LoggerTest, WithoutTheVariableTheLogGoesToThePlatformFolder) {
    // Takes back what SetUp set, so that the logger has to choose its own folder.
    SetLogDirVariable(nullptr);
#ifdef _WIN32
    wchar_t programData[MAX_PATH];
    ASSERT_GT(GetEnvironmentVariableW(L"ProgramData", programData, MAX_PATH), 0u);
    const fs::path expectedFolder = fs::path(programData) / "Kelvo" / "Logs";
#else
    const fs::path expectedFolder = "/tmp";
#endif
    // This folder is shared with other programs and test runs, so the process id keeps the name
    // unique.
    const std::wstring name = L"kelvo-logger-default-" + std::to_wstring(ProcessId());
    auto logger = std::make_unique<CKelvoLogger>();
    ASSERT_TRUE(logger->InitFile(name));
    const fs::path file = logger->LogFilePath();
    logger.reset();
    EXPECT_EQ(file, expectedFolder / (name + L".log"));
    std::error_code ignored;
    // The file lies outside m_folder, where TearDown does not reach, so the test removes it
    // itself. The logger was destroyed above because Windows may refuse to delete a file that is
    // open.
    fs::remove(file, ignored);
}

}  // namespace
