// The scanner driver's side of the WIA caller: a root item that names the
// device and its working folder, and a feeder that serves the files the scan
// client wrote as TIFF images (a file WIC cannot decode goes through as it
// is) and notes each TIFF file it delivered into the caller's folder.
#pragma once

#include <windows.h>

#include <mutex>
#include <string>
#include <vector>

#include "FakeWiaItem.h"
#include "TiffConversion.h"

// One page as the application received it.
struct DeliveredPage {
    std::wstring sourcePath;  // the image file the driver was told to serve
    std::wstring tiffPath;    // the new file in the caller's folder ("" when none appeared)
    HRESULT result;
    ULONGLONG atMs;      // GetTickCount64 when the download returned
    HRESULT conversion;  // S_OK: decoded and encoded as TIFF; else why it went through unchanged
    UINT width, height;  // of the decoded page
    // Where a download's time went, in ms: the driver reading the scanned
    // file, making the bytes it serves (the TIFF conversion), and writing them
    // into the caller's stream (the rest of the download).
    double startMs, readMs, serveMs, writeMs;  // startMs: GetTickCount64 when the download began
};

class RecordingFeeder : public FakeWiaItem {
public:
    explicit RecordingFeeder(std::wstring outFolder);
    STDMETHODIMP Download(LONG flags, IWiaTransferCallback* callback) override;
    std::vector<DeliveredPage> Delivered() const;

protected:
    std::string BytesToServe(std::string fileBytes) override;

private:
    std::vector<std::wstring> TiffFiles() const;

    const std::wstring m_outFolder;
    mutable std::mutex m_mutex;
    std::vector<std::wstring> m_seen;
    std::vector<DeliveredPage> m_delivered;
    TiffConversion m_lastConversion;               // of the download under way
    LARGE_INTEGER m_servingFrom{}, m_servingTo{};  // of the download under way
};

// The root item of a network scanner with one feeder child. The caller holds
// one reference on each and releases them with Release().
struct ScannerItemTree {
    ScannerItemTree(const std::wstring& host, const std::wstring& deviceName, const std::wstring& workFolder,
                    const std::wstring& outFolder);
    ~ScannerItemTree();
    ScannerItemTree(const ScannerItemTree&) = delete;
    ScannerItemTree& operator=(const ScannerItemTree&) = delete;

    FakeWiaItem* root;
    RecordingFeeder* feeder;
};
