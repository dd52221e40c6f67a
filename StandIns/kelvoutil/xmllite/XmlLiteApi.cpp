// Loads the system's XML library by name and makes readers and writers with
// the settings the preset files need.
#include "XmlLiteApi.h"

namespace xmllite {
namespace {

// {7279FC81-709D-4095-B63D-69FE4B0D9030} and {7279FC88-...}: the library's
// reader and writer interfaces.
const IID kReaderIid = {0x7279fc81, 0x709d, 0x4095, {0xb6, 0x3d, 0x69, 0xfe, 0x4b, 0x0d, 0x90, 0x30}};
const IID kWriterIid = {0x7279fc88, 0x709d, 0x4095, {0xb6, 0x3d, 0x69, 0xfe, 0x4b, 0x0d, 0x90, 0x30}};

// A preset is four levels deep; anything far deeper is not a preset.
constexpr LONG_PTR kMaxElementDepth = 32;

using Factory = HRESULT(WINAPI*)(REFIID, void**, IMalloc*);

// The library stays loaded for the process once found: its objects may
// outlive any one caller.
Factory FindFactory(const char* name) {
    static HMODULE library = LoadLibraryW(L"xmllite.dll");
    if (!library) return nullptr;
    return reinterpret_cast<Factory>(reinterpret_cast<void*>(GetProcAddress(library, name)));
}

}  // namespace

Reader* CreateReader(IStream* input) {
    Factory create = FindFactory("CreateXmlReader");
    if (!create || !input) return nullptr;
    Reader* reader = nullptr;
    if (FAILED(create(kReaderIid, reinterpret_cast<void**>(&reader), nullptr)) || !reader) return nullptr;
    if (FAILED(reader->SetProperty(kReaderPropertyDtdProcessing, 0)) ||
        FAILED(reader->SetProperty(kReaderPropertyMaxElementDepth, kMaxElementDepth)) ||
        FAILED(reader->SetInput(input))) {
        reader->Release();
        return nullptr;
    }
    return reader;
}

Writer* CreateWriter(IStream* output) {
    Factory create = FindFactory("CreateXmlWriter");
    if (!create || !output) return nullptr;
    Writer* writer = nullptr;
    if (FAILED(create(kWriterIid, reinterpret_cast<void**>(&writer), nullptr)) || !writer) return nullptr;
    if (FAILED(writer->SetOutput(output))) {
        writer->Release();
        return nullptr;
    }
    return writer;
}

}  // namespace xmllite
