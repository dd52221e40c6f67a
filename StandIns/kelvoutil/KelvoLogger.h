// Stand-in of the utilities module's process-wide logger: one text file per
// log name, one line per WriteToLog call, safe to use from any thread.
#pragma once

// Where the log goes: "<name>.log" in
//   - the folder named by the environment variable KELVO_LOG_DIR, when set
//     (both trees; tests point it at a folder of their own);
//   - otherwise on Windows %ProgramData%\Kelvo\Logs (created when missing),
//     or the user's temporary folder when that cannot be had;
//   - otherwise on Linux /tmp.
// Lines are UTF-8: "YYYY-MM-DD hh:mm:ss.mmm [thread id] message". A message
// that already ends in a line break gets no second one.

#include <cstdio>
#include <mutex>
#include <string>

class CKelvoLogger {
public:
    // The process's logger; created on first use and never destroyed, so
    // that code running during process exit can still log.
    static CKelvoLogger* GetLogInstance();

    // Private instances are for tests; the system uses GetLogInstance.
    CKelvoLogger();
    ~CKelvoLogger();
    CKelvoLogger(const CKelvoLogger&) = delete;
    CKelvoLogger& operator=(const CKelvoLogger&) = delete;

    // Closes the current log and opens (appends to) "<name>.log". Without a
    // call the first line opens "kelvo.log". False when the file cannot be
    // opened; lines are then dropped until a later open succeeds.
    bool InitFile(const std::wstring& name);

    // One line from a wide printf-style format with the Windows meanings:
    // %s wide text, %S narrow text, %c/%C likewise, %d %ld %u %x %p numbers.
    void WriteToLog(const wchar_t* format, ...);

    // The file the log is written to; empty before it is first opened.
    std::wstring LogFilePath() const;

private:
    bool OpenLocked(const std::wstring& name);
    void CloseLocked();

    mutable std::mutex m_mutex;
    std::wstring m_name;
    std::wstring m_path;
    std::FILE* m_file = nullptr;
};
