/*
 * Keeps intrusive lists of release contexts: records are linked at the head without allocation,
 * and a release empties the list before running its callbacks.
 */
#include "audio/players/SampleReader.h"

namespace Qel::Audio::Core {

void ISampleReader::AddOnReleaseCallback(SampleReaderReleaseCallbackContext** head,
                                         SampleReaderReleaseCallbackContext* context) {
    if (!head || !context) return;
    context->mpNext = *head;
    *head = context;
}

void ISampleReader::OnRelease(SampleReaderReleaseCallbackContext** head) {
    if (!head) return;
    SampleReaderReleaseCallbackContext* c = *head;
    *head = nullptr;
    while (c) {
        // Read before the call, as the callback may reuse its record.
        SampleReaderReleaseCallbackContext* next = c->mpNext;
        c->mpNext = nullptr;
        if (c->mpCallback) c->mpCallback(c);
        c = next;
    }
}

}  // namespace Qel::Audio::Core
