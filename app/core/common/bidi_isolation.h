#pragma once

#include <QString>

namespace navro {

// Text from the service (titles, names, posts) made safe to show beside other text: wrapped in
// FIRST STRONG ISOLATE ... POP DIRECTIONAL ISOLATE, so that its own direction marks (a
// right-to-left override, an embedding left open) and its right-to-left letters reorder nothing
// outside it: not the text around it in the same label, nor an ellipsis added after it. A pop
// isolate in the text that closes nothing of its own is dropped (it would end the wrapping
// early). Text without right-to-left letters or direction marks is returned unchanged.
//
// For display only: apply it where the text is set on a widget or painted (after eliding), never
// to what is stored or sent back.
QString bidiIsolated(const QString &text);

} // namespace navro
