// Where a hand can click in a shown window, and which control a click at a point of the window
// reaches: the toolkit routes a press to the widget on top at that point, whatever control the
// hand aimed at. Header-only; the random driver and the click-target tests share it.
#pragma once

#include "controls/BitmapSlider.h"
#include "controls/SpinBtn.h"
#include "pages/output/COM_EXT_LIMStatic.h"
#include "pages/output/ZNStatic.h"
#include "platform/ui/Button.h"
#include "platform/ui/Dialog.h"
#include "platform/ui/SpinButtonCtrl.h"
#include "platform/ui/Static.h"
#include "platform/ui/WinUser.h"
#include "support/UiEvents.h"

#include <QPoint>
#include <QWidget>

#include <cstdlib>
#include <cxxabi.h>
#include <sstream>
#include <string>
#include <typeinfo>
#include <vector>

namespace r9test {

// "CNumSpin#2838 in COutputDlg": the control's class and id, its text when short, and the dialog
// it belongs to.
inline std::string ControlName(const CWnd* w) {
    if (!w)
        return "the window itself";
    const auto className = [](const CWnd* c) {
        int status = 0;
        char* name = abi::__cxa_demangle(typeid(*c).name(), nullptr, nullptr, &status);
        std::string s = status == 0 && name ? name : typeid(*c).name();
        std::free(name);
        return s;
    };
    std::ostringstream s;
    s << className(w) << "#" << w->GetDlgCtrlID();
    CString text;
    w->GetWindowText(text);
    if (!text.IsEmpty() && text.GetLength() < 24)
        s << " '" << text.GetString() << "'";
    for (const QWidget* p = w->Widget() ? w->Widget()->parentWidget() : nullptr; p; p = p->parentWidget())
        if (const CWnd* owner = CWnd::FromWidget(p); owner && dynamic_cast<const CDialog*>(owner)) {
            s << " in " << className(owner);
            break;
        }
    return s.str();
}

// Whether w is a control a click is meant for now: shown, enabled, of a size, and of a kind that
// acts on the mouse (not a dialog or page holding controls, not a plain picture or label).
inline bool TakesClicks(const CWnd* w) {
    const QWidget* widget = w ? w->Widget() : nullptr;
    if (!widget || !widget->isVisible() || !widget->isEnabled() || widget->width() <= 0 ||
        widget->height() <= 0)
        return false;
    if (dynamic_cast<const CDialog*>(w))
        return false;
    // A group box's frame takes no press.
    if (const auto* button = dynamic_cast<const CButton*>(w); button && button->ButtonType() == BS_GROUPBOX)
        return false;
    if (dynamic_cast<const CStatic*>(w))
        return (w->GetStyle() & SS_NOTIFY) != 0 || dynamic_cast<const CBitmapSlider*>(w) ||
               dynamic_cast<const CZNStatic*>(w) || dynamic_cast<const CCOM_EXT_LIMStatic*>(w);
    return true;
}

// Our control on top at `at` (top-level window coordinates), as the toolkit routes a press there:
// the widget at the point, or the nearest of ours holding it; null where only the window is.
inline CWnd* ControlAt(QWidget* top, QPoint at) {
    for (QWidget* w = top->childAt(at); w && w != top; w = w->parentWidget())
        if (CWnd* c = CWnd::FromWidget(w))
            return c;
    return nullptr;
}

// A real left click at a point of the top-level window `top` (its coordinates): the event goes to
// whatever control is on top there, as the window system's does.
inline void ClickWindowAt(QWidget* top, QPoint at) {
    WindowClick(top, at);
}

// A point worth clicking: where (top-level window coordinates), the control it belongs to, and
// which part of it ("centre", "up arrow", "down arrow", "track 2/4", "left zone", "right zone").
struct ClickPoint {
    QPoint at;
    CWnd* aim = nullptr;
    std::string part;
};

// The controls below root (root included) in root's top-level window that take clicks now, in
// creation order (a dialog owned by root is a window of its own).
inline std::vector<CWnd*> ClickableControls(QWidget* root) {
    std::vector<CWnd*> out;
    if (CWnd* w = CWnd::FromWidget(root); w && TakesClicks(w))
        out.push_back(w);
    for (QWidget* child : root->findChildren<QWidget*>())
        if (CWnd* w = CWnd::FromWidget(child); w && child->window() == root->window() && TakesClicks(w))
            out.push_back(w);
    return out;
}

// The points worth clicking of the controls below root that take clicks: the centre of each, the
// middle of each half of a spin's arrows, the side zones of a field's companion button, and five
// points along a fader's track (its ends included).
inline std::vector<ClickPoint> ClickPoints(QWidget* root) {
    std::vector<ClickPoint> out;
    QWidget* top = root->window();
    for (CWnd* w : ClickableControls(root)) {
        QWidget* widget = w->Widget();
        const auto add = [&](QPoint local, std::string part) {
            out.push_back({widget->mapTo(top, local), w, std::move(part)});
        };
        const int width = widget->width();
        const int height = widget->height();
        add(widget->rect().center(), "centre");
        if (auto* spin = dynamic_cast<CSpinButtonCtrl*>(w)) {
            if (spin->GetStyle() & UDS_HORZ) {
                add(QPoint(width / 4, height / 2), "down arrow");
                add(QPoint(width * 3 / 4, height / 2), "up arrow");
            } else {
                add(QPoint(width / 2, height / 4), "up arrow");
                add(QPoint(width / 2, height * 3 / 4), "down arrow");
            }
        } else if (auto* companion = dynamic_cast<CSpinBtn*>(w)) {
            for (const auto& [zone, part] : {std::pair{1, "left zone"}, std::pair{3, "right zone"}}) {
                const CRect rc = companion->GetZone(zone);
                if (!rc.IsRectEmpty())
                    add(QPoint(rc.CenterPoint().x, rc.CenterPoint().y), part);
            }
        } else if (dynamic_cast<CBitmapSlider*>(w)) {
            const bool vertical = height >= width;
            for (int k = 0; k <= 4; ++k) {
                const int along = ((vertical ? height : width) - 1) * k / 4;
                add(vertical ? QPoint(width / 2, along) : QPoint(along, height / 2),
                    "track " + std::to_string(k) + "/4");
            }
        }
    }
    return out;
}

// Each point worth clicking below root (ClickPoints) where another control lies on top, as
// "X under Y at x,y (part)" (window coordinates). `allowed(under, over)` excuses a pair meant to
// lie so.
template <class Allowed> std::vector<std::string> CoveredControls(QWidget* root, Allowed allowed) {
    std::vector<std::string> out;
    QWidget* top = root->window();
    for (const ClickPoint& p : ClickPoints(root)) {
        CWnd* hit = ControlAt(top, p.at);
        if (hit == p.aim || (hit && hit->Widget() && p.aim->Widget()->isAncestorOf(hit->Widget())))
            continue;
        if (allowed(p.aim, hit))
            continue;
        out.push_back(ControlName(p.aim) + " under " + ControlName(hit) + " at " + std::to_string(p.at.x()) +
                      "," + std::to_string(p.at.y()) + " (" + p.part + ")");
    }
    return out;
}
inline std::vector<std::string> CoveredControls(QWidget* root) {
    return CoveredControls(root, [](const CWnd*, const CWnd*) { return false; });
}

// Each pair of controls below root that take clicks and whose rectangles share a pixel (neither
// holding the other), as "X overlaps Y by w x h at x,y": a click there reaches only one of them,
// though a hand may aim at either.
inline std::vector<std::string> OverlappingControls(QWidget* root) {
    std::vector<std::string> out;
    QWidget* top = root->window();
    const std::vector<CWnd*> all = ClickableControls(root);
    const auto place = [top](CWnd* w) {
        return QRect(w->Widget()->mapTo(top, QPoint(0, 0)), w->Widget()->size());
    };
    for (size_t i = 0; i < all.size(); ++i)
        for (size_t j = i + 1; j < all.size(); ++j) {
            QWidget* a = all[i]->Widget();
            QWidget* b = all[j]->Widget();
            if (a->isAncestorOf(b) || b->isAncestorOf(a))
                continue;
            const QRect shared = place(all[i]) & place(all[j]);
            if (shared.isEmpty())
                continue;
            out.push_back(ControlName(all[i]) + " overlaps " + ControlName(all[j]) + " by " +
                          std::to_string(shared.width()) + " x " + std::to_string(shared.height()) + " at " +
                          std::to_string(shared.x()) + "," + std::to_string(shared.y()));
        }
    return out;
}

} // namespace r9test
