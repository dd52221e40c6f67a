// The device-data stand-in's vocabulary: for each setting field, the ticket
// values it knows and the language string that is each value's display text;
// for paper, also the size in millimetres.
#pragma once

#include <windows.h>

#include <cstdint>
#include <string>

struct DisplayTextEntry {
    uint32_t fieldId;
    const char* ticketValue;
    UINT stringId;         // language module string of the display text
    uint32_t widthMm = 0;  // paper only
    uint32_t heightMm = 0;
};

// The entry of `ticketValue` in field `fieldId`; null when the value is unknown.
const DisplayTextEntry* FindTicketValue(uint32_t fieldId, const std::string& ticketValue);

// The whole table; FindInField walks it.
const DisplayTextEntry* DisplayTextTable(size_t& count);

// The first entry of the field, in table order, for which visit(entry) holds.
template <class Visit>
const DisplayTextEntry* FindInField(uint32_t fieldId, Visit visit) {
    size_t count = 0;
    const DisplayTextEntry* table = DisplayTextTable(count);
    for (size_t i = 0; i < count; ++i) {
        if (table[i].fieldId == fieldId && visit(table[i])) return &table[i];
    }
    return nullptr;
}
