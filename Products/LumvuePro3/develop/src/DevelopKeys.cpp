#include "DevelopMode/DevelopKeys.h"

DevelopKeyDecision DecideDevelopKey(const DevelopKeyFacts& k) {
    if (k.alt || k.ctrl || !k.focusInside) return {};
    // "First" is the first press or the release, never an auto-repeat.
    const bool first = !k.repeat;
    const bool firstPress = k.pressed && !k.repeat;
    const auto taken = [](bool act, DevelopKeyAction action) {
        return DevelopKeyDecision{true, act ? action : DevelopKeyAction::None};
    };
    switch (k.key) {
        case DevelopKey::E: return taken(first, DevelopKeyAction::TabKey);
        case DevelopKey::F:
        case DevelopKey::F11: return taken(firstPress, DevelopKeyAction::FullScreen);
        case DevelopKey::Z:
            return taken(first, k.pressed ? DevelopKeyAction::CompareDown : DevelopKeyAction::CompareUp);
        default: break;
    }
    // The zoom keys belong to an edit control with the focus, and to the Geometry tab's own use.
    if (k.focusInEdit || k.geometryTab) return {};
    switch (k.key) {
        case DevelopKey::NumpadMultiply: return taken(firstPress, DevelopKeyAction::MultiplyKeyCommand);
        case DevelopKey::Plus: return taken(firstPress, DevelopKeyAction::PlusKeyCommand);
        case DevelopKey::Minus: return taken(firstPress, DevelopKeyAction::MinusKeyCommand);
        case DevelopKey::NumpadDivide: return taken(firstPress, DevelopKeyAction::DivideKeyCommand);
        default: return {};
    }
}
