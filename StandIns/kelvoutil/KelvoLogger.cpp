// The logger stand-in: finding the log folder, formatting a wide printf-style
// line with Windows meanings on either platform, and writing it whole.
#include "KelvoLogger.h"

#include <cstdarg>
#include <cwchar>
#include <filesystem>
#include <system_error>
#include <vector>

#ifdef _WIN32
#include <windows.h>
#else
#include <cstdlib>
#include <ctime>
#include <sys/time.h>
#include <unistd.h>
#endif

namespace {

const wchar_t* const kDefaultLogName = L"kelvo";

// Buffer sizes tried in turn for one line: most lines fit the first; a line
// longer than the last is written as its bare format rather than lost.
const size_t kLineSizes[] = {512, 8192, 65536};

#ifdef _WIN32
const char* const kLineEnd = "\r\n";
#else
const char* const kLineEnd = "\n";
#endif

// UTF-8 of a wide text: UTF-16 on Windows, UTF-32 on Linux. A lone
// surrogate becomes U+FFFD so that the file stays valid UTF-8.
std::string ToUtf8(const std::wstring& text) {
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        uint32_t cp = static_cast<uint32_t>(text[i]);
        if (sizeof(wchar_t) == 2 && cp >= 0xD800 && cp <= 0xDBFF && i + 1 < text.size() &&
            static_cast<uint32_t>(text[i + 1]) >= 0xDC00 && static_cast<uint32_t>(text[i + 1]) <= 0xDFFF) {
            cp = 0x10000 + ((cp - 0xD800) << 10) + (static_cast<uint32_t>(text[++i]) - 0xDC00);
        } else if ((cp >= 0xD800 && cp <= 0xDFFF) || cp > 0x10FFFF) {
            cp = 0xFFFD;
        }
        if (cp < 0x80) {
            out.push_back(static_cast<char>(cp));
        } else if (cp < 0x800) {
            out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
            out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
        } else if (cp < 0x10000) {
            out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
            out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
        } else {
            out.push_back(static_cast<char>(0xF0 | (cp >> 18)));
            out.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
        }
    }
    return out;
}

#ifdef _WIN32

std::wstring EnvironmentValue(const wchar_t* name) {
    wchar_t buffer[MAX_PATH + 1];
    const DWORD length = GetEnvironmentVariableW(name, buffer, MAX_PATH + 1);
    if (length == 0 || length > MAX_PATH) return std::wstring();
    return std::wstring(buffer, length);
}

std::wstring LogFolder() {
    const std::wstring chosen = EnvironmentValue(L"KELVO_LOG_DIR");
    if (!chosen.empty()) return chosen;
    const std::wstring programData = EnvironmentValue(L"ProgramData");
    if (!programData.empty()) {
        const std::wstring folder = programData + L"\\Kelvo\\Logs";
        std::error_code ignored;
        std::filesystem::create_directories(folder, ignored);
        if (std::filesystem::is_directory(folder, ignored)) return folder;
    }
    wchar_t temp[MAX_PATH + 1];
    const DWORD length = GetTempPathW(MAX_PATH + 1, temp);
    if (length == 0 || length > MAX_PATH) return L".";
    std::wstring folder(temp, length);
    if (!folder.empty() && folder.back() == L'\\') folder.pop_back();
    return folder;
}

std::FILE* OpenForAppend(const std::wstring& path) { return _wfopen(path.c_str(), L"ab"); }

std::string Timestamp() {
    SYSTEMTIME t;
    GetLocalTime(&t);
    char text[32];
    std::snprintf(text, sizeof text, "%04u-%02u-%02u %02u:%02u:%02u.%03u", t.wYear, t.wMonth, t.wDay, t.wHour,
                  t.wMinute, t.wSecond, t.wMilliseconds);
    return text;
}

unsigned long CurrentThreadId() { return GetCurrentThreadId(); }

// The CRT's own function: its wide formats already have the Windows meanings
// (mingw's C99 replacements would read %s as narrow).
int FormatWide(wchar_t* buffer, size_t size, const wchar_t* format, va_list args) {
    const int written = _vsnwprintf(buffer, size - 1, format, args);
    buffer[size - 1] = L'\0';
    return written;
}

#else

std::wstring FolderFromNarrow(const char* text) {
    // Folder names are taken byte for byte; paths here are ASCII in practice.
    std::wstring folder;
    for (const char* p = text; *p; ++p) folder.push_back(static_cast<wchar_t>(static_cast<unsigned char>(*p)));
    return folder;
}

std::wstring LogFolder() {
    const char* chosen = std::getenv("KELVO_LOG_DIR");
    if (chosen && *chosen) {
        std::error_code ignored;
        std::filesystem::create_directories(chosen, ignored);
        return FolderFromNarrow(chosen);
    }
    return L"/tmp";
}

std::FILE* OpenForAppend(const std::wstring& path) { return std::fopen(ToUtf8(path).c_str(), "ab"); }

std::string Timestamp() {
    timeval now;
    gettimeofday(&now, nullptr);
    tm local;
    localtime_r(&now.tv_sec, &local);
    char text[40];
    std::snprintf(text, sizeof text, "%04d-%02d-%02d %02d:%02d:%02d.%03d", local.tm_year + 1900, local.tm_mon + 1,
                  local.tm_mday, local.tm_hour, local.tm_min, local.tm_sec, static_cast<int>(now.tv_usec / 1000));
    return text;
}

unsigned long CurrentThreadId() { return static_cast<unsigned long>(gettid()); }

// glibc reads %s and %c in a wide format as narrow and %S, %C, %ls, %lc as
// wide; the callers write Windows formats, where it is the other way round.
// Rewrites each conversion so that it reads what the caller passed.
std::wstring ToGlibcFormat(const wchar_t* format) {
    std::wstring out;
    for (const wchar_t* p = format; *p;) {
        if (*p != L'%') {
            out.push_back(*p++);
            continue;
        }
        out.push_back(*p++);
        if (*p == L'%') {
            out.push_back(*p++);
            continue;
        }
        while (*p && std::wcschr(L"-+ #0123456789.*", *p)) out.push_back(*p++);
        std::wstring length;
        while (*p && std::wcschr(L"hlLqjzt", *p)) length.push_back(*p++);
        if (!*p) {
            out += length;
            break;
        }
        const wchar_t conversion = *p++;
        const bool text = conversion == L's' || conversion == L'S';
        const bool character = conversion == L'c' || conversion == L'C';
        if (!text && !character) {
            out += length;
            out.push_back(conversion);
            continue;
        }
        // Windows: lower case is wide, upper case narrow; 'h' forces narrow,
        // 'l' forces wide.
        bool wide = conversion == L's' || conversion == L'c';
        if (length == L"h")
            wide = false;
        else if (length == L"l")
            wide = true;
        if (wide) out.push_back(L'l');
        out.push_back(text ? L's' : L'c');
    }
    return out;
}

int FormatWide(wchar_t* buffer, size_t size, const wchar_t* format, va_list args) {
    const std::wstring glibcFormat = ToGlibcFormat(format);
    return std::vswprintf(buffer, size, glibcFormat.c_str(), args);
}

#endif

// The formatted message, or the bare format when it cannot be formatted
// (too long, or narrow text the C library cannot convert).
std::wstring FormatLine(const wchar_t* format, va_list args) {
    std::vector<wchar_t> buffer;
    for (const size_t size : kLineSizes) {
        buffer.assign(size, L'\0');
        va_list attempt;
        va_copy(attempt, args);
        const int written = FormatWide(buffer.data(), size, format, attempt);
        va_end(attempt);
        if (written >= 0 && static_cast<size_t>(written) < size - 1)
            return std::wstring(buffer.data(), static_cast<size_t>(written));
    }
    return format;
}

}  // namespace

CKelvoLogger* CKelvoLogger::GetLogInstance() {
    static CKelvoLogger* const instance = new CKelvoLogger();
    return instance;
}

CKelvoLogger::CKelvoLogger() : m_name(kDefaultLogName) {}

CKelvoLogger::~CKelvoLogger() {
    std::lock_guard<std::mutex> lock(m_mutex);
    CloseLocked();
}

bool CKelvoLogger::InitFile(const std::wstring& name) {
    std::lock_guard<std::mutex> lock(m_mutex);
    CloseLocked();
    m_name = name;
    return OpenLocked(name);
}

void CKelvoLogger::WriteToLog(const wchar_t* format, ...) {
    if (!format) return;
    va_list args;
    va_start(args, format);
    std::wstring message = FormatLine(format, args);
    va_end(args);
    while (!message.empty() && (message.back() == L'\n' || message.back() == L'\r')) message.pop_back();

    // The whole line is put together first and written in one call, so that
    // lines of concurrent writers cannot mix even inside the C library.
    char prefix[64];
    std::snprintf(prefix, sizeof prefix, " [%lu] ", CurrentThreadId());
    const std::string line = Timestamp() + prefix + ToUtf8(message) + kLineEnd;

    std::lock_guard<std::mutex> lock(m_mutex);
    if (!m_file && !OpenLocked(m_name)) return;
    std::fwrite(line.data(), 1, line.size(), m_file);
    // Flushed line by line: the process may end without closing the log.
    std::fflush(m_file);
}

std::wstring CKelvoLogger::LogFilePath() const {
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_path;
}

bool CKelvoLogger::OpenLocked(const std::wstring& name) {
#ifdef _WIN32
    const wchar_t separator = L'\\';
#else
    const wchar_t separator = L'/';
#endif
    const std::wstring path = LogFolder() + separator + name + L".log";
    m_file = OpenForAppend(path);
    if (!m_file) return false;
    m_path = path;
    return true;
}

void CKelvoLogger::CloseLocked() {
    if (m_file) std::fclose(m_file);
    m_file = nullptr;
    m_path.clear();
}
