// Stand-in of the English language module for the Linux build: the string
// table of the scan client's 33 error texts, served by number.
#include "ErrorTextIds.h"

namespace {

// Positions 0 to 32 of the error-code dictionary.
const wchar_t* const kErrorTexts[kErrorTextCount] = {
    L"An unknown error occurred while scanning.",                                                           // 0
    L"The scanner refused the scan job because its job token is not valid.",                                // 1
    L"The scanner reported an error. Check the scanner's control panel.",                                   // 2
    L"The connection to the scanner was lost during the scan (TCP error).",                                 // 3
    L"The scan was cancelled.",                                                                             // 4
    L"There was not enough memory to receive the scanner's answer.",                                        // 5
    L"Paper is jammed in the scanner. Clear the jam, then choose Retry to go on.",                          // 6
    L"The scanner's answer could not be read: its compressed data is not valid.",                           // 7
    L"Scanner Error",                                                                                       // 8
    L"The scanner's status could not be read. Check the scanner and the network.",                          // 9
    L"The scanner's answer could not be read: a part of it is not valid (MIME or DIME attachment error).",  // 10
    L"Scanner Jammed",                                                                                      // 11
    L"The scanner sent an answer that could not be understood (SOAP error).",                               // 12
    L"A secure connection to the scanner could not be made (SSL error).",                                   // 13
    L"The scanner's web service answered with an error (HTTP error).",                                      // 14
    L"The scanner's answer is not valid XML (XML error).",                                                  // 15
    L"The scan settings could not be read by the scanner.",                                                 // 16
    L"The scan template on the scanner is not valid.",                                                      // 17
    L"The scanner cannot accept a scan job in its current state.",                                          // 18
    L"The scanner does not support these scan settings.",                                                   // 19
    L"The scan job is no longer known to the scanner.",                                                     // 20
    L"The scan template was not found on the scanner.",                                                     // 21
    L"The scanner does not allow scanning from a computer.",                                                // 22
    L"The scanner could not be reached on the network (TCP error).",                                        // 23
    L"The scanner is busy. Try again later.",                                                               // 24
    L"The document feeder is empty.",                                                                       // 25
    L"The scanned image could not be saved.",                                                               // 26
    L"The scan job was cancelled at the scanner.",                                                          // 27
    L"The scanner's internal server reported an error.",                                                    // 28
    L"The scanner's certificate could not be verified: it has expired or is not valid yet. Nothing was sent to the "
    L"scanner.",  // 29
    L"The scanner's certificate could not be verified: it was made out for another name than the scanner's address. "
    L"Nothing was sent to the scanner.",  // 30
    L"The scanner's certificate could not be verified: it is not trusted on this computer. Nothing was sent to the "
    L"scanner.",                            // 31
    L"The scan job could not be started.",  // 32
};

}  // namespace

// The C linkage keeps the exported name unmangled, so a loader can look the function up by its
// plain name, and the default visibility keeps it exported even when the module is built with
// hidden symbols. The result points at a string literal inside this module: the caller must not
// free it, and it stays valid only while the module is loaded. Only constant data is read, so
// calls from several threads need no lock.
extern "C" __attribute__((visibility("default"))) const wchar_t* KelvoModuleString(unsigned id) {
    // Both bounds are tested before the subtraction below: id is unsigned, so a number under the
    // first one would wrap round to a huge index instead of going negative. The upper bound is
    // exclusive. With 33 texts, kErrorTextFirstId + 32 is the last number served and
    // kErrorTextFirstId + 33 gets a null pointer. Null is the answer for a number outside the
    // table, so callers have to test for it before using the text.
    if (id < kErrorTextFirstId || id >= kErrorTextFirstId + kErrorTextCount) return nullptr;
    // The position in the table is the number's distance from the first one, so kErrorTextFirstId
    // + 6 gives the paper jam text. The order of the entries is therefore part of the contract:
    // swapping two swaps their meanings. Entries 29 to 31 are each two adjacent literals joined
    // into one; a comma lost between two entries would join those as well, move each later text
    // down by one and leave the last slot null.
    return kErrorTexts[id - kErrorTextFirstId];
}
