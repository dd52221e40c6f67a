// The caller's WIA item tree: the driver's properties on the root, and a
// feeder whose downloads are noted with the file each one made.
#include "ScannerItemTree.h"

#include <algorithm>

#include "SharedKeyConstants.h"
#include "WiaTransfer.h"

namespace {

// Properties of the root item that the dialog reads (WIA's own and the
// maker's driver's).
constexpr PROPID kDeviceDescription = 4;        // WIA_DIP_DEV_DESC
constexpr PROPID kDeviceName = 7;               // WIA_DIP_DEV_NAME
constexpr PROPID kDriverDeviceAddress = 38920;  // the maker's driver: host or address

}  // namespace

// The names already in the folder form the baseline, so files left by an earlier run are not
// credited to a page. TiffFiles reads m_outFolder, which must therefore stay declared before
// m_seen.
RecordingFeeder::RecordingFeeder(std::wstring outFolder)
    : FakeWiaItem(WIA_CATEGORY_FEEDER), m_outFolder(std::move(outFolder)), m_seen(TiffFiles()) {}

namespace {

double Milliseconds(LARGE_INTEGER from, LARGE_INTEGER to) {
    LARGE_INTEGER frequency;
    QueryPerformanceFrequency(&frequency);
    // A mark still at zero was never taken and gives 0 instead of a huge span. With a frequency of
    // 10,000,000, a difference of 25,000 ticks gives 2.5 ms.
    return from.QuadPart && to.QuadPart ? 1000.0 * (to.QuadPart - from.QuadPart) / frequency.QuadPart : 0;
}

}  // namespace

STDMETHODIMP RecordingFeeder::Download(LONG flags, IWiaTransferCallback* callback) {
    // Cleared first, so a download that never gets to BytesToServe does not report the previous
    // page's conversion and times.
    m_lastConversion = TiffConversion{};
    m_servingFrom = m_servingTo = LARGE_INTEGER{};
    const ULONGLONG startTick = GetTickCount64();
    LARGE_INTEGER start, end;
    QueryPerformanceCounter(&start);
    const HRESULT result = FakeWiaItem::Download(flags, callback);
    QueryPerformanceCounter(&end);
    // The values follow the field order of DeliveredPage; a field added or moved there must be
    // matched here.
    DeliveredPage page{Text(QRL_IPS_IMAGE_FILE),
                       L"",
                       result,
                       GetTickCount64(),
                       m_lastConversion.result,
                       m_lastConversion.width,
                       m_lastConversion.height,
                       static_cast<double>(startTick),
                       Milliseconds(start, m_servingFrom),
                       Milliseconds(m_servingFrom, m_servingTo),
                       Milliseconds(m_servingTo, end)};
    const std::vector<std::wstring> now = TiffFiles();
    std::lock_guard<std::mutex> lock(m_mutex);
    for (const std::wstring& name : now) {
        // A file written again under a known name is not new, so tiffPath stays empty. If several
        // new names turn up, the page keeps the last one listed.
        if (std::find(m_seen.begin(), m_seen.end(), name) == m_seen.end()) {
            page.tiffPath = m_outFolder + L"\\" + name;
            m_seen.push_back(name);
        }
    }
    // Failed downloads are recorded too, with their result.
    m_delivered.push_back(page);
    return result;
}

std::string RecordingFeeder::BytesToServe(std::string fileBytes) {
    QueryPerformanceCounter(&m_servingFrom);
    m_lastConversion = ConvertToTiff(fileBytes);
    // Taken before the result is checked, so a failed conversion is timed as well.
    QueryPerformanceCounter(&m_servingTo);
    if (FAILED(m_lastConversion.result)) return fileBytes;  // as it came: the run says so
    return std::move(m_lastConversion.tiff);
}

std::vector<DeliveredPage> RecordingFeeder::Delivered() const {
    std::lock_guard<std::mutex> lock(m_mutex);
    // The copy is made under the lock, so the caller can go through it while another download adds
    // pages.
    return m_delivered;
}

std::vector<std::wstring> RecordingFeeder::TiffFiles() const {
    std::vector<std::wstring> names;
    WIN32_FIND_DATAW found;
    HANDLE search = FindFirstFileW((m_outFolder + L"\\*.TIF").c_str(), &found);
    // No matching file and a missing folder both end here, with an empty list.
    if (search == INVALID_HANDLE_VALUE) return names;
    do {
        names.push_back(found.cFileName);
    } while (FindNextFileW(search, &found));
    FindClose(search);
    return names;
}

ScannerItemTree::ScannerItemTree(const std::wstring& host, const std::wstring& deviceName,
                                 const std::wstring& workFolder, const std::wstring& outFolder)
    : root(new FakeWiaItem(GUID_NULL)), feeder(new RecordingFeeder(outFolder)) {
    root->SetText(kDeviceDescription, kDriverDescNetwork);
    root->SetText(kDeviceName, deviceName);
    root->SetText(kDriverDeviceAddress, host);
    root->SetText(QRL_IPS_SCAN_FOLDER, workFolder);
    root->AddChild(feeder);
}

ScannerItemTree::~ScannerItemTree() {
    // Gives up only this struct's own reference; a plain delete would ignore any other COM holder.
    feeder->Release();
    root->Release();
}
