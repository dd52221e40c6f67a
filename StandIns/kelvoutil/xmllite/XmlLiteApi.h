// The few parts of the system's XML reader and writer that the preset files
// need, declared here because the cross toolchain has no import library for
// xmllite.dll: the library is loaded by name and its two factories looked up.
#pragma once

#include <windows.h>
#include <objidl.h>

namespace xmllite {

// Node kinds the reader reports (the values the library uses).
enum NodeType : int {
    kNodeNone = 0,
    kNodeElement = 1,
    kNodeText = 3,
    kNodeCData = 4,
    kNodeEndElement = 15,
    kNodeWhitespace = 13,
};

// Reader settings used here.
constexpr UINT kReaderPropertyDtdProcessing = 4;  // 0 = prohibit: no DTD, no entity expansion
constexpr UINT kReaderPropertyMaxElementDepth = 6;

// The reader's interface in its slot order; only some slots are called.
struct Reader : IUnknown {
    virtual HRESULT STDMETHODCALLTYPE SetInput(IUnknown* input) = 0;
    virtual HRESULT STDMETHODCALLTYPE GetProperty(UINT property, LONG_PTR* value) = 0;
    virtual HRESULT STDMETHODCALLTYPE SetProperty(UINT property, LONG_PTR value) = 0;
    virtual HRESULT STDMETHODCALLTYPE Read(NodeType* nodeType) = 0;
    virtual HRESULT STDMETHODCALLTYPE GetNodeType(NodeType* nodeType) = 0;
    virtual HRESULT STDMETHODCALLTYPE MoveToFirstAttribute() = 0;
    virtual HRESULT STDMETHODCALLTYPE MoveToNextAttribute() = 0;
    virtual HRESULT STDMETHODCALLTYPE MoveToAttributeByName(LPCWSTR localName, LPCWSTR namespaceUri) = 0;
    virtual HRESULT STDMETHODCALLTYPE MoveToElement() = 0;
    virtual HRESULT STDMETHODCALLTYPE GetQualifiedName(LPCWSTR* name, UINT* length) = 0;
    virtual HRESULT STDMETHODCALLTYPE GetNamespaceUri(LPCWSTR* uri, UINT* length) = 0;
    virtual HRESULT STDMETHODCALLTYPE GetLocalName(LPCWSTR* name, UINT* length) = 0;
    virtual HRESULT STDMETHODCALLTYPE GetPrefix(LPCWSTR* prefix, UINT* length) = 0;
    virtual HRESULT STDMETHODCALLTYPE GetValue(LPCWSTR* value, UINT* length) = 0;
    virtual HRESULT STDMETHODCALLTYPE ReadValueChunk(WCHAR* buffer, UINT chunkSize, UINT* read) = 0;
    virtual HRESULT STDMETHODCALLTYPE GetBaseUri(LPCWSTR* uri, UINT* length) = 0;
    virtual BOOL STDMETHODCALLTYPE IsDefault() = 0;
    virtual BOOL STDMETHODCALLTYPE IsEmptyElement() = 0;
    virtual HRESULT STDMETHODCALLTYPE GetLineNumber(UINT* line) = 0;
    virtual HRESULT STDMETHODCALLTYPE GetLinePosition(UINT* position) = 0;
    virtual HRESULT STDMETHODCALLTYPE GetAttributeCount(UINT* count) = 0;
    virtual HRESULT STDMETHODCALLTYPE GetDepth(UINT* depth) = 0;
    virtual BOOL STDMETHODCALLTYPE IsEOF() = 0;
};

// The writer's interface in its slot order; only some slots are called.
struct Writer : IUnknown {
    virtual HRESULT STDMETHODCALLTYPE SetOutput(IUnknown* output) = 0;
    virtual HRESULT STDMETHODCALLTYPE GetProperty(UINT property, LONG_PTR* value) = 0;
    virtual HRESULT STDMETHODCALLTYPE SetProperty(UINT property, LONG_PTR value) = 0;
    virtual HRESULT STDMETHODCALLTYPE WriteAttributes(Reader* reader, BOOL writeDefaults) = 0;
    virtual HRESULT STDMETHODCALLTYPE WriteAttributeString(LPCWSTR prefix, LPCWSTR localName, LPCWSTR namespaceUri,
                                                           LPCWSTR value) = 0;
    virtual HRESULT STDMETHODCALLTYPE WriteCData(LPCWSTR text) = 0;
    virtual HRESULT STDMETHODCALLTYPE WriteCharEntity(WCHAR ch) = 0;
    virtual HRESULT STDMETHODCALLTYPE WriteChars(const WCHAR* chars, UINT count) = 0;
    virtual HRESULT STDMETHODCALLTYPE WriteComment(LPCWSTR comment) = 0;
    virtual HRESULT STDMETHODCALLTYPE WriteDocType(LPCWSTR name, LPCWSTR publicId, LPCWSTR systemId,
                                                   LPCWSTR subset) = 0;
    virtual HRESULT STDMETHODCALLTYPE WriteElementString(LPCWSTR prefix, LPCWSTR localName, LPCWSTR namespaceUri,
                                                         LPCWSTR value) = 0;
    virtual HRESULT STDMETHODCALLTYPE WriteEndDocument() = 0;
    virtual HRESULT STDMETHODCALLTYPE WriteEndElement() = 0;
    virtual HRESULT STDMETHODCALLTYPE WriteEntityRef(LPCWSTR name) = 0;
    virtual HRESULT STDMETHODCALLTYPE WriteFullEndElement() = 0;
    virtual HRESULT STDMETHODCALLTYPE WriteName(LPCWSTR name) = 0;
    virtual HRESULT STDMETHODCALLTYPE WriteNmToken(LPCWSTR token) = 0;
    virtual HRESULT STDMETHODCALLTYPE WriteNode(Reader* reader, BOOL writeDefaults) = 0;
    virtual HRESULT STDMETHODCALLTYPE WriteNodeShallow(Reader* reader, BOOL writeDefaults) = 0;
    virtual HRESULT STDMETHODCALLTYPE WriteProcessingInstruction(LPCWSTR name, LPCWSTR text) = 0;
    virtual HRESULT STDMETHODCALLTYPE WriteQualifiedName(LPCWSTR localName, LPCWSTR namespaceUri) = 0;
    virtual HRESULT STDMETHODCALLTYPE WriteRaw(LPCWSTR data) = 0;
    virtual HRESULT STDMETHODCALLTYPE WriteRawChars(const WCHAR* chars, UINT count) = 0;
    virtual HRESULT STDMETHODCALLTYPE WriteStartDocument(int standalone) = 0;
    virtual HRESULT STDMETHODCALLTYPE WriteStartElement(LPCWSTR prefix, LPCWSTR localName, LPCWSTR namespaceUri) = 0;
    virtual HRESULT STDMETHODCALLTYPE WriteString(LPCWSTR text) = 0;
    virtual HRESULT STDMETHODCALLTYPE WriteSurrogateCharEntity(WCHAR low, WCHAR high) = 0;
    virtual HRESULT STDMETHODCALLTYPE WriteWhitespace(LPCWSTR whitespace) = 0;
    virtual HRESULT STDMETHODCALLTYPE Flush() = 0;
};

// A reader over `input` (a file stream), DTDs refused; null when xmllite.dll
// or its factory is missing. The caller releases it.
Reader* CreateReader(IStream* input);
// A writer into `output`, with the library's default settings; null as above.
Writer* CreateWriter(IStream* output);

}  // namespace xmllite
