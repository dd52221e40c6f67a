// Preset files of the Windows tree: a settings record written as, and read
// from, the job-model XML that the native ticket loader turns into a ticket.
#include "XmlDOMLoader.h"

#include <windows.h>
#include <shlwapi.h>

#include <cwchar>
#include <map>
#include <vector>

#include "KelvoLogger.h"
#include "SharedKeyConstants.h"
#include "TicketShape.h"
#include "WicSupport.h"
#include "xmllite/XmlLiteApi.h"

namespace {

// Where each record field lives below the root element, as local names.
const wchar_t kPrefix[] = L"yvpjobmodel";
const wchar_t kPathColorMode[] = L"Input/ColorMode";
const wchar_t kPathResolution[] = L"Input/Resolution";
const wchar_t kPathSides[] = L"Input/Sides";
const wchar_t kPathMediaSize[] = L"Input/InputMediaSize/MediaSizeType";
const wchar_t kPathWidth[] = L"Input/InputMediaSize/Dimensions/XDimension";
const wchar_t kPathHeight[] = L"Input/InputMediaSize/Dimensions/YDimension";
const wchar_t kPathDarkness[] = L"Input/ImageOptions/Darkness";
const wchar_t kPathContrast[] = L"Input/ImageOptions/Contrast";
const wchar_t kPathAutoExposure[] = L"Input/ImageOptions/AutoExposure";

// Paper sides are millimetres; nothing a scanner takes comes near this.
constexpr unsigned long kMaxMediaMm = 100000;

std::wstring Widen(const std::string& text) {
    if (text.empty()) return {};
    const int chars = MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0);
    std::wstring wide(chars > 0 ? chars : 0, L'\0');
    if (chars > 0) MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), &wide[0], chars);
    return wide;
}

std::string Narrow(const std::wstring& text) {
    if (text.empty()) return {};
    const int bytes =
        WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0, nullptr, nullptr);
    std::string narrow(bytes > 0 ? bytes : 0, '\0');
    if (bytes > 0)
        WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), &narrow[0], bytes, nullptr,
                            nullptr);
    return narrow;
}

// The local part of a "prefix:name" constant.
std::wstring LocalName(const std::string& qualified) {
    const size_t colon = qualified.find(':');
    return Widen(colon == std::string::npos ? qualified : qualified.substr(colon + 1));
}

// "folder\name"; empty when it would not fit in a path, so that a cut path
// never names another file.
std::wstring PresetPath(const std::wstring& folder, const std::wstring& fileName) {
    if (folder.empty() || fileName.empty()) return {};
    std::wstring path = folder + L"\\" + fileName;
    return path.size() < MAX_PATH ? path : std::wstring();
}

unsigned long ParseMillimetres(const std::wstring& text) {
    if (text.empty() || text.find_first_not_of(L"0123456789") != std::wstring::npos || text.size() > 6) return 0;
    const unsigned long value = std::wcstoul(text.c_str(), nullptr, 10);
    return value > kMaxMediaMm ? 0 : value;
}

// Every leaf text of the document by its path of local names below the root;
// false when the file is not well-formed or its root is not a job model.
bool ReadLeaves(IStream* stream, std::map<std::wstring, std::wstring>& leaves) {
    ComRef<xmllite::Reader> reader(xmllite::CreateReader(stream));
    if (!reader.get()) return false;
    std::vector<std::wstring> open;
    bool sawRoot = false;
    xmllite::NodeType type = xmllite::kNodeNone;
    HRESULT hr;
    while ((hr = reader->Read(&type)) == S_OK) {
        LPCWSTR text = nullptr;
        if (type == xmllite::kNodeElement) {
            if (FAILED(reader->GetLocalName(&text, nullptr))) return false;
            if (open.empty()) {
                if (sawRoot) return false;
                LPCWSTR uri = nullptr;
                reader->GetNamespaceUri(&uri, nullptr);
                if (LocalName(kJobModelJobProcessing) != text || Narrow(uri ? uri : L"") != kJobModelNamespaceUri)
                    return false;
                sawRoot = true;
            }
            const bool empty = reader->IsEmptyElement();
            open.push_back(text);
            if (empty) open.pop_back();
        } else if (type == xmllite::kNodeEndElement) {
            if (!open.empty()) open.pop_back();
        } else if ((type == xmllite::kNodeText || type == xmllite::kNodeCData) && open.size() > 1) {
            if (FAILED(reader->GetValue(&text, nullptr))) return false;
            std::wstring path;
            for (size_t i = 1; i < open.size(); ++i) path += (i > 1 ? L"/" : L"") + open[i];
            leaves[path] += text;
        }
    }
    return hr == S_FALSE && sawRoot;
}

void Log(const wchar_t* format, const std::wstring& name, HRESULT hr) {
    if (CKelvoLogger* logger = CKelvoLogger::GetLogInstance()) logger->WriteToLog(format, name.c_str(), hr);
}

// The whole preset file at path, read at once; 0 when read, else the
// loader's result with one log line. The size is that of the open file
// itself, so that no other file is judged.
int ReadPresetBytes(const std::wstring& path, const std::wstring& fileName, std::string& bytes) {
    HANDLE file = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                              FILE_ATTRIBUTE_NORMAL | FILE_FLAG_SEQUENTIAL_SCAN, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        Log(L"XmlDOMLoader: preset %s cannot be opened (%x)", fileName, HRESULT_FROM_WIN32(GetLastError()));
        return 2;
    }
    LARGE_INTEGER size = {};
    if (!GetFileSizeEx(file, &size) || static_cast<unsigned long long>(size.QuadPart) > kMaxPresetFileBytes) {
        CloseHandle(file);
        Log(L"XmlDOMLoader: preset %s is larger than a preset can be; it loads as no preset (%x)", fileName, E_FAIL);
        return 4;
    }
    bytes.resize(static_cast<size_t>(size.QuadPart));
    DWORD read = 0;
    const BOOL ok = bytes.empty() || ReadFile(file, &bytes[0], static_cast<DWORD>(bytes.size()), &read, nullptr);
    CloseHandle(file);
    if (!ok || read != bytes.size()) {
        Log(L"XmlDOMLoader: preset %s cannot be read (%x)", fileName, HRESULT_FROM_WIN32(GetLastError()));
        return 2;
    }
    return 0;
}

// The leaves of the preset file at path (ReadLeaves), read once from memory;
// 0 when read, else the loader's result with one log line.
int ReadPresetLeaves(const std::wstring& path, const std::wstring& fileName,
                     std::map<std::wstring, std::wstring>& leaves) {
    std::string bytes;
    const int readResult = ReadPresetBytes(path, fileName, bytes);
    if (readResult != 0) return readResult;
    // The reader reads from memory: a file stream would cost one system
    // call for each small read, and a dialog reads every preset at its start.
    ComRef<IStream> stream(
        SHCreateMemStream(reinterpret_cast<const BYTE*>(bytes.data()), static_cast<UINT>(bytes.size())));
    if (!stream.get() || !ReadLeaves(stream.get(), leaves)) {
        Log(L"XmlDOMLoader: preset %s is not a readable preset file (%x); it loads as no preset", fileName, E_FAIL);
        return 3;
    }
    return 0;
}

// Writes the elements one per line, indented by two blanks a level, as the
// native loader writes its tickets. The line breaks are written here rather
// than left to the writer's indent setting, which not every version honours.
class IndentedWriter {
public:
    explicit IndentedWriter(xmllite::Writer* writer) : m_writer(writer), m_ns(Widen(kJobModelNamespaceUri)) {}

    void Open(const std::string& tag) {
        Break();
        Check(m_writer->WriteStartElement(kPrefix, LocalName(tag).c_str(), m_ns.c_str()));
        ++m_depth;
    }
    void Close() {
        --m_depth;
        Break();
        Check(m_writer->WriteEndElement());
    }
    void Leaf(const std::string& tag, const std::wstring& value) {
        if (value.empty()) return;
        Break();
        // Start, text and end rather than the one-call form, after which
        // Wine's writer refuses any further raw text.
        Check(m_writer->WriteStartElement(kPrefix, LocalName(tag).c_str(), m_ns.c_str()));
        Check(m_writer->WriteString(value.c_str()));
        Check(m_writer->WriteEndElement());
    }
    HRESULT Result() const { return m_hr; }
    void Check(HRESULT hr) {
        if (SUCCEEDED(m_hr) && FAILED(hr)) m_hr = hr;
    }

private:
    void Break() {
        if (m_started) Check(m_writer->WriteRaw((L"\r\n" + std::wstring(2 * m_depth, L' ')).c_str()));
        m_started = true;
    }

    xmllite::Writer* m_writer;
    const std::wstring m_ns;
    int m_depth = 0;
    bool m_started = false;
    HRESULT m_hr = S_OK;
};

HRESULT WriteRecord(xmllite::Writer* raw, const KelvoScanUIData& record) {
    IndentedWriter out(raw);
    out.Check(raw->WriteStartDocument(0));
    out.Open(kJobModelJobProcessing);
    out.Open(kJobModelInput);
    out.Leaf(kJobModelColorMode, Widen(record.colorMode));
    out.Leaf(kJobModelResolution, Widen(record.resolution));
    out.Leaf(kJobModelSides, Widen(record.sides));
    if (!record.mediaSize.empty()) {
        out.Open(kJobModelInputMediaSize);
        out.Leaf(kJobModelMediaSizeType, Widen(record.mediaSize));
        if (record.mediaWidth || record.mediaHeight) {
            out.Open(kJobModelDimensions);
            out.Leaf(kJobModelXDimension, std::to_wstring(record.mediaWidth));
            out.Leaf(kJobModelYDimension, std::to_wstring(record.mediaHeight));
            out.Close();
        }
        out.Close();
    }
    if (!record.advancedValue1.empty() || !record.advancedValue2.empty() || !record.advancedValue3.empty()) {
        // In the ticket's order of the image options.
        out.Open(kJobModelImageOptions);
        out.Leaf(kJobModelAutoExposure, record.advancedValue3);
        out.Leaf(kJobModelContrast, record.advancedValue2);
        out.Leaf(kJobModelDarkness, record.advancedValue1);
        out.Close();
    }
    out.Close();
    out.Close();
    // Every element is closed by now; the document needs no end call, which
    // Wine's writer refuses when nothing is left open.
    out.Check(raw->Flush());
    return out.Result();
}

}  // namespace

int XmlDOMLoader::SaveItemsToTicket(const std::wstring& fileName, const KelvoScanUIData& record,
                                    const std::wstring& folder, bool /*flag*/) {
    const std::wstring path = PresetPath(folder, fileName);
    // The new file is made beside the old one and replaces it only when whole.
    const std::wstring partial = path.empty() ? std::wstring() : path + L".partial";
    if (path.empty() || partial.size() >= MAX_PATH) {
        Log(L"XmlDOMLoader: no preset file can be written for %s (folder unknown or path too long) %x", fileName,
            E_INVALIDARG);
        return 1;
    }
    HRESULT hr;
    {
        // A partial file left from before, or a link put in its place, goes
        // (a link itself, never what it points to); the new one is made
        // only as a file of its own, so nothing is written through a link.
        DeleteFileW(partial.c_str());
        ComRef<IStream> stream;
        hr = SHCreateStreamOnFileEx(partial.c_str(), STGM_WRITE | STGM_SHARE_DENY_WRITE, FILE_ATTRIBUTE_NORMAL, TRUE,
                                    nullptr, stream.put());
        if (SUCCEEDED(hr)) {
            ComRef<xmllite::Writer> writer(xmllite::CreateWriter(stream.get()));
            hr = writer.get() ? WriteRecord(writer.get(), record) : E_NOINTERFACE;
        }
    }
    if (SUCCEEDED(hr) &&
        !MoveFileExW(partial.c_str(), path.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
        hr = HRESULT_FROM_WIN32(GetLastError());
    if (FAILED(hr)) {
        DeleteFileW(partial.c_str());
        Log(L"XmlDOMLoader: preset %s not written (%x)", fileName, hr);
        return 2;
    }
    return 0;
}

int XmlDOMLoader::LoadItemsFromTicket(const std::wstring& fileName, KelvoScanUIData& record,
                                      const std::wstring& folder) {
    const std::wstring path = PresetPath(folder, fileName);
    if (path.empty()) {
        Log(L"XmlDOMLoader: preset %s cannot be opened (folder unknown or path too long) (%x)", fileName, E_INVALIDARG);
        return 1;
    }
    std::map<std::wstring, std::wstring> leaves;
    const int readResult = ReadPresetLeaves(path, fileName, leaves);
    if (readResult != 0) return readResult;
    KelvoScanUIData read;
    read.presetName = fileName;
    read.colorMode = Narrow(leaves[kPathColorMode]);
    read.resolution = Narrow(leaves[kPathResolution]);
    read.sides = Narrow(leaves[kPathSides]);
    read.mediaSize = Narrow(leaves[kPathMediaSize]);
    read.mediaWidth = ParseMillimetres(leaves[kPathWidth]);
    read.mediaHeight = ParseMillimetres(leaves[kPathHeight]);
    read.advancedValue1 = leaves[kPathDarkness];
    read.advancedValue2 = leaves[kPathContrast];
    read.advancedValue3 = leaves[kPathAutoExposure];
    record = read;
    return 0;
}

namespace {

// Text as an XML writer escapes character data.
std::string EscapeText(const std::string& text) {
    std::string escaped;
    for (char c : text) {
        if (c == '&')
            escaped += "&amp;";
        else if (c == '<')
            escaped += "&lt;";
        else if (c == '>')
            escaped += "&gt;";
        else
            escaped += c;
    }
    return escaped;
}

// Writes `node` (found at `path` of local names) with what the preset holds
// of it, two blanks a level and one element a line, as the native loader
// does; false, and nothing written, when the preset holds none of it.
bool WriteAlongShape(const TicketNode& node, const std::wstring& path,
                     const std::map<std::wstring, std::wstring>& leaves, int depth, std::string& out) {
    const std::string indent(2 * depth, ' ');
    const std::string& tag = *node.tag;
    if (node.children.empty()) {
        auto leaf = leaves.find(path);
        if (leaf == leaves.end()) return false;
        out += indent + "<" + tag + ">" + EscapeText(Narrow(leaf->second)) + "</" + tag + ">\n";
        return true;
    }
    std::string inner;
    for (const TicketNode& child : node.children) {
        const std::wstring childPath = (path.empty() ? L"" : path + L"/") + LocalName(*child.tag);
        WriteAlongShape(child, childPath, leaves, depth + 1, inner);
    }
    if (inner.empty()) return false;
    out += indent + "<" + tag + ">\n" + inner + indent + "</" + tag + ">\n";
    return true;
}

}  // namespace

int XmlDOMLoader::GetXMLTicketAsString(const std::wstring& presetName, std::string& ticket,
                                       const std::wstring& folder) {
    ticket.clear();
    const std::wstring path = PresetPath(folder, presetName);
    if (path.empty()) return 1;
    std::map<std::wstring, std::wstring> leaves;
    const int readResult = ReadPresetLeaves(path, presetName, leaves);
    if (readResult != 0) return readResult;
    std::string inner;
    for (const TicketNode& child : TicketShape().children)
        WriteAlongShape(child, LocalName(*child.tag), leaves, 1, inner);
    if (inner.empty()) return 4;
    const std::string& root = *TicketShape().tag;
    ticket = "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<" + root + " xmlns:yvpjobmodel=\"" + kJobModelNamespaceUri +
             "\">\n" + inner + "</" + root + ">\n";
    return 0;
}
