// WIA image transfer against a fake driver item tree: where the page bytes
// land, what the WIA client is told, and what each failure leaves behind.
#include <gtest/gtest.h>

#include <windows.h>
#include <strsafe.h>

#include <algorithm>
#include <string>
#include <vector>

#include "FakeWiaItem.h"
#include "TestFiles.h"
#include "WiaTransfer.h"
#include "WiaTransferCallback.h"

namespace {

// Categories of the other items of the fake tree; only the feeder's is real.
const GUID kRootLike = {0x1b2e8a10, 0x4c11, 0x4d6a, {0x9b, 0x01, 0x52, 0x61, 0x00, 0x00, 0x00, 0x01}};
// Differs from kRootLike in the last byte alone, which is enough for the two to be distinct
// categories.
const GUID kFlatbedLike = {0x1b2e8a10, 0x4c11, 0x4d6a, {0x9b, 0x01, 0x52, 0x61, 0x00, 0x00, 0x00, 0x02}};

// What a WIA client does with the result once the dialog has returned.
void FreeDialogResult(DEVICEDIALOGDATA2& data) {
    // The strings go before the array that holds their addresses. Clearing the fields afterwards
    // makes a second call harmless, which matters when a test frees the result itself and TearDown
    // does so again.
    for (LONG i = 0; i < data.lNumFiles; ++i) SysFreeString(data.pbstrFilePaths[i]);
    CoTaskMemFree(data.pbstrFilePaths);
    data.pbstrFilePaths = nullptr;
    data.lNumFiles = 0;
    if (data.pWiaItem) data.pWiaItem->Release();
    data.pWiaItem = nullptr;
}

// Copies the texts, so a saved list stays valid when the next page replaces the array or the
// result is freed.
std::vector<std::wstring> ResultPaths(const DEVICEDIALOGDATA2& data) {
    std::vector<std::wstring> paths;
    for (LONG i = 0; i < data.lNumFiles; ++i) paths.emplace_back(data.pbstrFilePaths[i]);
    return paths;
}

// Builds a root with a flatbed and a feeder child, plus two scratch folders, one for each side of
// the transfer. m_data plays the part of the record that WIA passes to the dialog, and its root
// pointer is borrowed from m_root.
class WiaTransferTest : public ::testing::Test {
protected:
    void SetUp() override {
        CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
        m_root = new FakeWiaItem(kRootLike);
        m_flatbed = new FakeWiaItem(kFlatbedLike);
        m_feeder = new FakeWiaItem(WIA_CATEGORY_FEEDER);
        m_root->AddChild(m_flatbed);  // listed first: the category must pick the feeder
        m_root->AddChild(m_feeder);
        m_data.cbSize = sizeof(m_data);
        m_data.pIWiaItemRoot = m_root;
        SetDestination(m_client.Path(), L"scan");
    }

    void TearDown() override {
        // Comes before the items are released because the result may hold a reference on m_feeder.
        // CoUninitialize is last, after everything that was obtained while COM was initialised.
        FreeDialogResult(m_data);
        SysFreeString(m_data.bstrFolderName);
        SysFreeString(m_data.bstrFilename);
        m_feeder->Release();
        m_flatbed->Release();
        m_root->Release();
        CoUninitialize();
    }

    void SetDestination(const std::wstring& folder, const std::wstring& name) {
        // Lets a test change the destination as often as it likes. The first call finds null in
        // both fields, which SysFreeString accepts.
        SysFreeString(m_data.bstrFolderName);
        SysFreeString(m_data.bstrFilename);
        m_data.bstrFolderName = SysAllocString(folder.c_str());
        m_data.bstrFilename = SysAllocString(name.c_str());
    }

    // A page as the scan client leaves it in the device working folder.
    std::wstring Page(const std::wstring& name, const std::string& bytes) {
        const std::wstring path = m_device.File(name);
        // EXPECT and not ASSERT: a fatal assertion returns without a value, which a function
        // returning a string does not allow.
        EXPECT_TRUE(WriteWholeFile(path, bytes));
        return path;
    }

    ScratchFolder m_device;  // the device working folder
    ScratchFolder m_client;  // the WIA client's destination folder
    FakeWiaItem* m_root = nullptr;
    FakeWiaItem* m_flatbed = nullptr;
    FakeWiaItem* m_feeder = nullptr;
    // Zeroed because AppendTransferredFile reads the count, the array and the item before it
    // writes them.
    DEVICEDIALOGDATA2 m_data = {};
};

TEST_F(WiaTransferTest, PageArrivesInClientFolderAsTif) {
    // Plain letters and no TIFF data: the transfer passes the bytes on unchanged and appends .TIF
    // whatever they are.
    const std::string bytes(10000, 'p');  // more than one write of the driver
    const std::wstring page = Page(L"page1.jpg", bytes);

    ASSERT_EQ(S_OK, TransferFeederImage(&m_data, page.c_str()));

    const std::wstring expected = m_client.File(L"scan.TIF");
    EXPECT_EQ(bytes, ReadWholeFile(expected));
    EXPECT_EQ(std::vector<std::wstring>{expected}, ResultPaths(m_data));
    EXPECT_EQ(static_cast<IWiaItem2*>(m_feeder), m_data.pWiaItem);
    // The driver was told which file to serve, in one write with the name id it expects.
    EXPECT_EQ(page, m_feeder->Text(QRL_IPS_IMAGE_FILE));
    EXPECT_EQ(1, m_feeder->Number(QRL_IPS_IMAGE_FILE_SET));
    // Path and flag travel in a single WriteMultiple of two properties, so the driver does not see
    // one without the other.
    EXPECT_EQ(1, m_feeder->m_writeCalls);
    EXPECT_EQ(2u, m_feeder->m_lastWriteCount);
    EXPECT_EQ(kPropIdNameFirst, m_feeder->m_lastNameFirst);
    // The flatbed comes first among the children, so a lookup that ignored the category would have
    // downloaded from it.
    EXPECT_EQ(0, m_flatbed->m_downloads);
}

TEST_F(WiaTransferTest, EveryPageOfTheDialogIsReportedUnderAUniqueName) {
    // Baseline before the first page; the result's reference is measured against it.
    const LONG feederRefs = m_feeder->RefCount();
    const std::vector<std::string> pages = {"first page", "second page", "third page"};
    for (size_t i = 0; i < pages.size(); ++i) {
        const std::wstring page = Page(L"page" + std::to_wstring(i) + L".jpg", pages[i]);
        ASSERT_EQ(S_OK, TransferFeederImage(&m_data, page.c_str())) << "page " << i;
    }

    // The same template, scan, serves all three pages. Each call looks for a free name on disk,
    // and the file of the page before is already there, hence (2) and (3).
    const std::vector<std::wstring> expected = {m_client.File(L"scan.TIF"), m_client.File(L"scan (2).TIF"),
                                                m_client.File(L"scan (3).TIF")};
    ASSERT_EQ(expected, ResultPaths(m_data));
    for (size_t i = 0; i < pages.size(); ++i) EXPECT_EQ(pages[i], ReadWholeFile(expected[i]));
    // The item is handed to the client with one reference, not one per page.
    EXPECT_EQ(feederRefs + 1, m_feeder->RefCount());
    // Freeing as a client would brings the count back to the baseline, so no transfer kept a
    // reference of its own.
    FreeDialogResult(m_data);
    EXPECT_EQ(feederRefs, m_feeder->RefCount());
}

TEST_F(WiaTransferTest, FileAlreadyInClientFolderIsKept) {
    const std::wstring existing = m_client.File(L"scan.TIF");
    ASSERT_TRUE(WriteWholeFile(existing, "the client's own file"));

    ASSERT_EQ(S_OK, TransferFeederImage(&m_data, Page(L"p.jpg", "new page").c_str()));

    // The unique name is chosen before the stream is opened, so the client's file is neither
    // truncated nor overwritten.
    EXPECT_EQ("the client's own file", ReadWholeFile(existing));
    // Stops the test here if nothing was reported, since the next lines index the array.
    ASSERT_EQ(1, m_data.lNumFiles);
    EXPECT_EQ(m_client.File(L"scan (2).TIF"), std::wstring(m_data.pbstrFilePaths[0]));
    EXPECT_EQ("new page", ReadWholeFile(m_data.pbstrFilePaths[0]));
}

TEST_F(WiaTransferTest, FolderWithTrailingBackslashGetsNoSecondOne) {
    SetDestination(m_client.Path() + L"\\", L"scan");
    ASSERT_EQ(S_OK, TransferFeederImage(&m_data, Page(L"p.jpg", "x").c_str()));
    ASSERT_EQ(1, m_data.lNumFiles);
    const std::wstring path = m_data.pbstrFilePaths[0];
    EXPECT_EQ(m_client.File(L"scan.TIF"), path);
    // Searches for two backslashes in a row; the literal is escaped.
    EXPECT_EQ(std::wstring::npos, path.find(L"\\\\"));
}

TEST_F(WiaTransferTest, RootWithoutFeederGivesSFalseAndNoResult) {
    FakeWiaItem* bareRoot = new FakeWiaItem(kRootLike);
    FakeWiaItem* flatbed = new FakeWiaItem(kFlatbedLike);
    bareRoot->AddChild(flatbed);
    m_data.pIWiaItemRoot = bareRoot;

    // The S_FALSE is the enumerator's own answer at the end of its list, passed through. It counts
    // as success under SUCCEEDED, so a caller who wants to know whether a page arrived must
    // compare with S_OK or look at the file count.
    EXPECT_EQ(S_FALSE, TransferFeederImage(&m_data, Page(L"p.jpg", "x").c_str()));
    EXPECT_EQ(0, m_data.lNumFiles);
    EXPECT_EQ(nullptr, m_data.pbstrFilePaths);
    EXPECT_EQ(nullptr, m_data.pWiaItem);
    EXPECT_EQ(0, flatbed->m_downloads);

    // Restored before bareRoot is released, so that m_data does not go on pointing to a freed
    // item.
    m_data.pIWiaItemRoot = m_root;
    flatbed->Release();
    bareRoot->Release();
}

// A failed transfer writes no result field; the first page's result stays.
struct FailureCase {
    const char* name;
    // A plain function pointer is enough because the lambdas in the table capture nothing. Each
    // one spoils either the feeder or the file name.
    void (*arrange)(FakeWiaItem& feeder, std::wstring& fileName);
    HRESULT expected;
    // Whether the failure comes late enough for Download to have been called.
    bool downloads;
};

// The cases follow the steps of TransferItemToFile: property write, transfer interface,
// destination, download. The 300-character name gets past IsPlainFileName, which checks no length,
// and fails in BuildDestination, whose buffer holds 260 characters with the terminator.
const FailureCase kFailures[] = {
    {"property write refused", [](FakeWiaItem& f, std::wstring&) { f.m_writeResult = E_ACCESSDENIED; }, E_ACCESSDENIED,
     false},
    {"item without transfer interface", [](FakeWiaItem& f, std::wstring&) { f.m_offerTransfer = false; }, E_NOINTERFACE,
     false},
    {"download fails", [](FakeWiaItem& f, std::wstring&) { f.m_downloadResult = WIA_ERROR_PAPER_JAM; },
     WIA_ERROR_PAPER_JAM, true},
    {"destination longer than a path", [](FakeWiaItem&, std::wstring& name) { name.assign(300, L'n'); },
     STRSAFE_E_INSUFFICIENT_BUFFER, false},
};

TEST_F(WiaTransferTest, FailedTransferLeavesResultAsItWas) {
    // Gives the dialog one good page first, so that there is a result which the failures could
    // damage.
    ASSERT_EQ(S_OK, TransferFeederImage(&m_data, Page(L"first.jpg", "first").c_str()));
    const std::vector<std::wstring> firstResult = ResultPaths(m_data);

    for (const FailureCase& failure : kFailures) {
        SCOPED_TRACE(failure.name);
        // A new feeder for each case keeps an arranged failure and the download count from
        // carrying over to the next.
        FakeWiaItem* feeder = new FakeWiaItem(WIA_CATEGORY_FEEDER);
        std::wstring fileName = L"scan";
        failure.arrange(*feeder, fileName);
        SetDestination(m_client.Path(), fileName);

        // Calls the item-level function directly, because this feeder is not a child of the root
        // and the category lookup would find m_feeder.
        EXPECT_EQ(failure.expected, TransferItemToFile(&m_data, feeder, Page(L"next.jpg", "next").c_str()));
        EXPECT_EQ(failure.downloads ? 1 : 0, feeder->m_downloads);
        EXPECT_EQ(firstResult, ResultPaths(m_data));
        // In the paper jam case scan (2).TIF had already been created when the download failed. It
        // can be deleted because the callback's stream is released first.
        EXPECT_EQ(std::vector<std::wstring>{L"scan.TIF"}, FilesIn(m_client.Path()))
            << "the caller's folder holds exactly the files it was told about";
        EXPECT_EQ(static_cast<IWiaItem2*>(m_feeder), m_data.pWiaItem);
        // Back to the single reference from creation: the property storage and transfer interfaces
        // were released on each failing path.
        EXPECT_EQ(1, feeder->RefCount());
        feeder->Release();
    }
}

// The caller's file name names a file in its folder, nothing else: a name
// that would lead out of it, or into a stream of another file, is refused
// before anything is written.
TEST_F(WiaTransferTest, FileNameThatIsNotAPlainNameIsRefused) {
    const std::wstring page = Page(L"p.jpg", "x");
    const std::wstring parent = m_client.Path().substr(0, m_client.Path().find_last_of(L'\\'));
    // Between them the names contain each refused element: backslash, slash, colon and two dots,
    // as well as the empty name. scan.. is refused too, since the check looks for two dots
    // anywhere and not just as a path component.
    for (const wchar_t* name :
         {L"..\\..\\escaped", L"sub\\scan", L"sub/scan", L"..", L"scan..", L"", L"scan:stream", L"C:scan"}) {
        SCOPED_TRACE(Narrow(name));
        SetDestination(m_client.Path(), name);
        EXPECT_EQ(E_INVALIDARG, TransferFeederImage(&m_data, page.c_str()));
        // The name is checked ahead of the property write, so a refused call does not even tell
        // the driver about the page.
        EXPECT_EQ(0, m_feeder->m_writeCalls);
        EXPECT_EQ(0, m_feeder->m_downloads);
        EXPECT_EQ(0, m_data.lNumFiles);
        EXPECT_TRUE(FilesIn(m_client.Path()).empty());
        EXPECT_FALSE(FileExists(parent + L"\\escaped.TIF"));
    }
    // SetDestination cannot produce this case, since it turns an empty text into an empty BSTR.
    // The field is set to null after the free so that the later frees do not hit the same string
    // again.
    SysFreeString(m_data.bstrFilename);
    m_data.bstrFilename = nullptr;
    EXPECT_EQ(E_INVALIDARG, TransferFeederImage(&m_data, page.c_str())) << "no name at all";

    // Dots and blanks inside a name are a name.
    SetDestination(m_client.Path(), L"scan 1.page");
    EXPECT_EQ(S_OK, TransferFeederImage(&m_data, page.c_str()));
    // The extension is appended to the whole name and does not replace .page, so a dot in the
    // client's name loses nothing.
    EXPECT_EQ(std::vector<std::wstring>{L"scan 1.page.TIF"}, FilesIn(m_client.Path()));
}

TEST_F(WiaTransferTest, MissingArgumentsAreRefused) {
    const std::wstring page = Page(L"p.jpg", "x");
    EXPECT_EQ(E_INVALIDARG, TransferItemToFile(nullptr, m_feeder, page.c_str()));
    EXPECT_EQ(E_INVALIDARG, TransferItemToFile(&m_data, nullptr, page.c_str()));
    EXPECT_EQ(E_INVALIDARG, TransferFeederImage(nullptr, page.c_str()));
    // Covers all three calls: each returned before anything was written to the feeder.
    EXPECT_EQ(0, m_feeder->m_writeCalls);
}

TEST_F(WiaTransferTest, SessionFolderIsReadFromTheRootItem) {
    m_root->SetText(QRL_IPS_SCAN_FOLDER, L"C:\\ProgramData\\Kelvo\\Device1");
    m_data.pIWiaItemRoot = m_feeder;  // any item of the tree leads to the root
    // A recognisable text, so that a read which reports success without storing anything would
    // show.
    wchar_t folder[kWiaPathChars] = L"unchanged";

    EXPECT_EQ(S_OK, ReadSessionFolderProperty(&m_data, folder));
    EXPECT_STREQ(L"C:\\ProgramData\\Kelvo\\Device1", folder);
    m_data.pIWiaItemRoot = m_root;
}

TEST_F(WiaTransferTest, SessionFolderIsCutToTheBuffer) {
    m_root->SetText(QRL_IPS_SCAN_FOLDER, std::wstring(400, L'f'));
    // Left uninitialised on purpose: the terminator at the end has to come from the function
    // itself.
    wchar_t folder[kWiaPathChars];
    // Cutting is silent: 400 characters become 259 and the result is still S_OK, so a caller
    // cannot learn from it that the folder is incomplete.
    EXPECT_EQ(S_OK, ReadSessionFolderProperty(&m_data, folder));
    EXPECT_EQ(std::wstring(kWiaPathChars - 1, L'f'), std::wstring(folder));
}

TEST_F(WiaTransferTest, SessionFolderOfAnotherTypeLeavesTheBuffer) {
    m_root->SetNumber(QRL_IPS_SCAN_FOLDER, 7);
    wchar_t folder[kWiaPathChars] = L"unchanged";
    // A number in place of a string is not an error either. The caller has to preset the buffer to
    // notice that no folder was stored.
    EXPECT_EQ(S_OK, ReadSessionFolderProperty(&m_data, folder));
    EXPECT_STREQ(L"unchanged", folder);
}

TEST_F(WiaTransferTest, SessionFolderReadFailureIsReturned) {
    m_root->m_readResult = E_ACCESSDENIED;
    wchar_t folder[kWiaPathChars] = L"unchanged";
    EXPECT_EQ(E_ACCESSDENIED, ReadSessionFolderProperty(&m_data, folder));
    EXPECT_STREQ(L"unchanged", folder);
}

// The callback on its own: one stream, handed out once.
LONG RefsOf(IUnknown* object) {
    // COM has no call to read a reference count, but Release returns the count that remains, so
    // adding one and releasing it again gives the present value.
    object->AddRef();
    return static_cast<LONG>(object->Release());
}

TEST(SimpleWIACallbackTest, HandsOutItsStreamOnce) {
    IStream* stream = nullptr;
    ASSERT_EQ(S_OK, CreateStreamOnHGlobal(nullptr, TRUE, &stream));
    // Makes two references. The callback takes over the one from creation without adding its own,
    // so the test needs this one to look at the stream after the callback is gone.
    stream->AddRef();  // the test keeps one to watch
    auto* callback = new CSimpleWIACallback(stream);

    IStream* first = nullptr;
    EXPECT_EQ(S_OK, callback->GetNextStream(0, nullptr, nullptr, &first));
    EXPECT_EQ(stream, first);
    // Starts as a non-null dummy to show that the callback clears the pointer even when it fails,
    // so the driver is not left with a stale one.
    IStream* second = reinterpret_cast<IStream*>(1);
    EXPECT_EQ(E_FAIL, callback->GetNextStream(0, nullptr, nullptr, &second));
    EXPECT_EQ(nullptr, second);
    WiaTransferParams progress = {WIA_TRANSFER_MSG_STATUS, 50, 100, S_OK};
    EXPECT_EQ(S_OK, callback->TransferCallback(0, &progress));

    // Zero means that the callback has deleted itself; the pointer must not be used after this
    // line.
    EXPECT_EQ(0u, callback->Release());
    // The callback dropped its pointer when it handed the stream out, so its destructor released
    // nothing. A release there would leave 1 and take the driver's reference away.
    EXPECT_EQ(2, RefsOf(stream));  // the test's and the one handed out
    first->Release();
    EXPECT_EQ(0u, stream->Release());
}

TEST(SimpleWIACallbackTest, ReleasesAStreamNobodyAskedFor) {
    IStream* stream = nullptr;
    ASSERT_EQ(S_OK, CreateStreamOnHGlobal(nullptr, TRUE, &stream));
    stream->AddRef();
    auto* callback = new CSimpleWIACallback(stream);
    callback->Release();
    // Zero shows that the destructor gave back the callback's reference; otherwise one would
    // remain.
    EXPECT_EQ(0u, stream->Release());
}

TEST(SimpleWIACallbackTest, AnswersOnlyItsInterfaces) {
    // A null stream is allowed, which lets the interface answers be tested without one.
    auto* callback = new CSimpleWIACallback(nullptr);
    void* out = reinterpret_cast<void*>(1);
    EXPECT_EQ(E_NOINTERFACE, callback->QueryInterface(IID_IWiaTransfer, &out));
    EXPECT_EQ(nullptr, out);
    EXPECT_EQ(E_POINTER, callback->QueryInterface(IID_IUnknown, nullptr));
    // Success adds a reference, making two, so the first Release below returns 1 and the object is
    // still usable for the GetNextStream call.
    EXPECT_EQ(S_OK, callback->QueryInterface(IID_IWiaTransferCallback, &out));
    EXPECT_EQ(static_cast<IWiaTransferCallback*>(callback), out);
    EXPECT_EQ(1u, callback->Release());
    IStream* none = nullptr;
    // With no stream from the start the answer is the same as after the stream has been handed
    // out.
    EXPECT_EQ(E_FAIL, callback->GetNextStream(0, nullptr, nullptr, &none));
    EXPECT_EQ(0u, callback->Release());
}

}  // namespace
