// Ticket loader stand-in: reads a preset file with pugixml and writes the job
// ticket from the known job-model elements, in the ticket's own order.
#include "XmlDOMLoader.h"

#include "TicketShape.h"

#include "Paths.h"
#include "SharedKeyConstants.h"
#include "TextConversion.h"

#include <pugixml.hpp>

#include <fstream>
#include <sstream>

namespace {

// Copies `from` into `to` along the shape; false when nothing was copied.
bool CopyAlongShape(const TicketNode& node, const pugi::xml_node& from, pugi::xml_node to) {
    if (node.children.empty()) {
        to.text().set(from.text().get());
        return true;
    }
    bool any = false;
    for (const TicketNode& child : node.children) {
        pugi::xml_node source = from.child(child.tag->c_str());
        if (!source) continue;
        pugi::xml_node target = to.append_child(child.tag->c_str());
        if (CopyAlongShape(child, source, target))
            any = true;
        else
            to.remove_child(target);
    }
    return any;
}

}  // namespace

int XmlDOMLoader::GetXMLTicketAsString(const std::wstring& presetName, std::string& ticket,
                                       const std::wstring& folder) {
    ticket.clear();
    std::string path;
    if (presetName.empty() || !platform::WideToNarrow(platform::JoinPath(folder, presetName), path)) return 1;

    // One opening: the size judged is that of the file then read.
    std::ifstream file(path, std::ios::binary | std::ios::ate);
    const std::streamoff size = file ? static_cast<std::streamoff>(file.tellg()) : -1;
    if (size < 0 || static_cast<unsigned long long>(size) > kMaxPresetFileBytes) return 2;
    std::string bytes(static_cast<size_t>(size), '\0');
    file.seekg(0);
    if (!file.read(bytes.data(), size)) return 2;
    pugi::xml_document preset;
    if (!preset.load_buffer(bytes.data(), bytes.size())) return 2;
    pugi::xml_node root = preset.child(kJobModelJobProcessing.c_str());
    if (!root) return 3;

    pugi::xml_document out;
    pugi::xml_node decl = out.append_child(pugi::node_declaration);
    decl.append_attribute("version") = "1.0";
    decl.append_attribute("encoding") = "utf-8";
    pugi::xml_node top = out.append_child(kJobModelJobProcessing.c_str());
    top.append_attribute("xmlns:yvpjobmodel") = kJobModelNamespaceUri;
    if (!CopyAlongShape(TicketShape(), root, top)) return 4;

    std::ostringstream text;
    out.save(text, "  ", pugi::format_default, pugi::encoding_utf8);
    ticket = text.str();
    return 0;
}
