#pragma once
// The files a view tree's pictures were read from (image views and every state of a button), for benchmarks
// that set a screen's load beside decoding the same files.

#include <set>
#include <string>

#include "uikit/foundation/dClass.h"
#include "uikit/views/UIButton.h"
#include "uikit/views/UIImage.h"
#include "uikit/views/UIImageView.h"
#include "uikit/views/UIView.h"

namespace QvBench {

inline void CollectPictureFiles(UIView* view, std::set<std::string>& out) {
    auto add = [&out](UIImage* image) {
        if (image && !image->path().empty()) out.insert(image->path());
    };
    if (auto* image = Kestrin::dobj_cast<UIImageView>(view)) add(image->m_image);
    if (auto* button = Kestrin::dobj_cast<UIButton>(view))
        for (const auto& [state, picture] : button->m_images) add(picture);
    for (int32_t i = 0; i < view->subviewCount(); ++i) CollectPictureFiles(view->subviewAt(i), out);
}

}  // namespace QvBench
