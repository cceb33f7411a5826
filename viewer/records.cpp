// Reaching the records of the Document.
#include "viewer.h"

// Hops over length-prefixed records from the document's start, n - 1 times; n = 0 would wrap to
// 65535 hops.
const uint8_t* locateRecord(uint16_t n) {
    const uint8_t* record = documentBase();
    for (uint16_t steps = n - 1; steps; --steps) record += *record + 1;
    return record;
}

uint16_t fetchRecordLength(const uint8_t* record, const uint8_t** text) {
    *text = record + 1;
    return *record;
}
