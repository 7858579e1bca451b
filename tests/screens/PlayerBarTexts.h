// Where a player bar's texts are drawn over its pictures: the money (or what a bidder is doing) of each box is
// written on the bar's tray, and on the lit tray behind its own box, and on nothing else: not on a bubble or a
// token, its own or another box's, nor on the lit tray behind the next box. The pictures are read from their
// files, so that a picture's clear parts (a bubble's rounded ends, the lit tray's caps) count as the tray.
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <vector>

#include "io/image/PngRgba.h"
#include "screens/ImageViewVariants.h"
#include "screens/ingame/PlayerBox.h"
#include "screens/vUILabel.h"
#include "uikit/foundation/dString.h"
#include "uikit/views/UIImage.h"
#include "uikit/views/UIImageView.h"

namespace Testing {

class BarPictures {
public:
    // Every text shown in the bar's boxes, with the first picture found under it; empty when each lies on the
    // tray alone.
    std::vector<std::string> TextsOverPictures(PlayerBar* bar) {
        std::vector<std::string> faults;
        UIView* container = bar ? bar->getContainer() : nullptr;
        if (!container) return {"no bar"};
        std::vector<Piece> pieces;
        Collect(container, bar, CGPointMake(0, 0), pieces);
        UIView* lit = bar->m_pHighlight ? bar->m_pHighlight->m_view : nullptr;
        for (uint32_t b = 0; b < bar->m_nBubbleCount; ++b) {
            UIView* box = bar->m_aBubbles[b];
            const CGRect boxFrame = box->frame;
            for (int32_t i = 0; i < box->subviewCount(); ++i) {
                auto* label = Kestrin::dobj_cast<vUILabel>(box->subviewAt(i));
                if (!label || label->hidden || !label->text) continue;
                label->_Render(1.0f);
                const CGRect laid = label->textExtent().laidOut;
                const CGRect f = label->frame;
                const float x0 = boxFrame.origin.x + f.origin.x + laid.origin.x;
                const float y0 = boxFrame.origin.y + f.origin.y + laid.origin.y;
                for (const Piece& piece : pieces) {
                    // The lit tray lies behind the box it lights: its texts are written on it.
                    if (piece.within == lit && int32_t(b) == bar->m_nHighlightedPlayer) continue;
                    if (const char* where = Under(piece, x0, y0, laid.size.width, laid.size.height)) {
                        faults.push_back(TextOf(label) + " of box " + std::to_string(b) + " on " + piece.name + " " +
                                         where);
                        break;
                    }
                }
            }
        }
        return faults;
    }

    static std::string TextOf(vUILabel* label) {
        Kestrin::dString* text = label ? static_cast<Kestrin::dString*>(label->text) : nullptr;
        return "\"" + std::string(text && text->chars() ? text->chars() : "") + "\"";
    }

private:
    struct Alpha {
        int w = 0, h = 0;
        std::vector<uint8_t> a;
    };
    struct Piece {
        std::string name;
        CGRect at;             // in the bar's container
        const Alpha* picture;  // null: the whole rectangle counts
        bool mirrored;
        UIView* within;  // the view of the bar it belongs to (a box, the lit tray)
    };

    const Alpha* AlphaOf(UIImage* image) {
        if (!image || image->path().empty()) return nullptr;
        auto found = m_alpha.find(image->path());
        if (found != m_alpha.end()) return &found->second;
        Alpha& alpha = m_alpha[image->path()];
        std::ifstream in(image->path(), std::ios::binary);
        const std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        Qel::Rastle::PngRgbaReader reader(bytes.data(), bytes.size());
        if (!reader.Open()) return &alpha;
        alpha.w = int(reader.Width());
        alpha.h = int(reader.Height());
        std::vector<uint8_t> rgba(size_t(alpha.w) * size_t(alpha.h) * 4);
        if (!reader.Read(rgba.data(), alpha.w * 4)) return &alpha;
        alpha.a.resize(size_t(alpha.w) * size_t(alpha.h));
        for (size_t i = 0; i < alpha.a.size(); ++i) alpha.a[i] = rgba[i * 4 + 3];
        return &alpha;
    }

    // The pictures of the bar but its tray, each where it is drawn in the container.
    void Collect(UIView* view, PlayerBar* bar, CGPoint origin, std::vector<Piece>& out, UIView* within = nullptr) {
        for (int32_t i = 0; i < view->subviewCount(); ++i) {
            UIView* child = view->subviewAt(i);
            if (!child || child->hidden || child->alpha <= 0.01f) continue;
            if (child == bar->m_pTrayLeft || child == bar->m_pTrayRight || child == bar->m_pTrayFill) continue;
            const CGRect f = child->frame;
            const CGRect at = CGRectMake(origin.x + f.origin.x, origin.y + f.origin.y, f.size.width, f.size.height);
            UIView* part = within ? within : child;
            if (auto* image = Kestrin::dobj_cast<UIImageView>(child)) {
                UIImage* picture = image->image;
                if (!picture) {
                    // Nothing drawn.
                } else if (Kestrin::dobj_cast<RoundedImageView>(child)) {
                    // A token is drawn at its picture's size in the middle of its frame: that square counts whole.
                    const CGSize* size = picture->GetSize();
                    const float w = size ? std::fmin(size->width, at.size.width) : at.size.width;
                    const float h = size ? std::fmin(size->height, at.size.height) : at.size.height;
                    out.push_back({"a token",
                                   CGRectMake(at.origin.x + (at.size.width - w) / 2,
                                              at.origin.y + (at.size.height - h) / 2, w, h),
                                   nullptr, false, part});
                } else {
                    const std::string name = picture->path().substr(picture->path().rfind('/') + 1);
                    out.push_back({"the picture " + name, at, AlphaOf(picture),
                                   Kestrin::dobj_cast<MirroredImageView>(child) != nullptr, part});
                }
            }
            Collect(child, bar, at.origin, out, part);
        }
    }

    // Where an opaque pixel of the piece lies in the rectangle, as text; null for none.
    static const char* Under(const Piece& p, float x, float y, float w, float h) {
        static thread_local char where[64];
        const float ox = std::fmax(x, p.at.origin.x), oy = std::fmax(y, p.at.origin.y);
        const float ex = std::fmin(x + w, p.at.origin.x + p.at.size.width);
        const float ey = std::fmin(y + h, p.at.origin.y + p.at.size.height);
        if (ex - ox < 1 || ey - oy < 1) return nullptr;
        for (float py = std::floor(oy) + 0.5f; py < ey; py += 1) {
            for (float px = std::floor(ox) + 0.5f; px < ex; px += 1) {
                if (px < ox || py < oy) continue;
                bool opaque = true;
                if (p.picture) {
                    if (p.picture->a.empty()) return nullptr;
                    float u = (px - p.at.origin.x) / p.at.size.width, v = (py - p.at.origin.y) / p.at.size.height;
                    if (p.mirrored) u = 1 - u;
                    const int cx = std::min(p.picture->w - 1, std::max(0, int(u * float(p.picture->w))));
                    const int cy = std::min(p.picture->h - 1, std::max(0, int(v * float(p.picture->h))));
                    opaque = p.picture->a[size_t(cy) * size_t(p.picture->w) + size_t(cx)] >= 128;
                }
                if (opaque) {
                    std::snprintf(where, sizeof where, "at (%.1f, %.1f)", double(px), double(py));
                    return where;
                }
            }
        }
        return nullptr;
    }

    std::map<std::string, Alpha> m_alpha;
};

}  // namespace Testing
