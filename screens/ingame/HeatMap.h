#pragma once
// The dice-statistics heat map (slot 18, "xibHeatMap"): a framed window with a title, eleven graph bars (totals
// 2 to 12, each a human and a computer bar showing that total's share of the kind's throws) on a share scale that
// runs to 25 percent, or to 50, 75 or 100 where a total was thrown more often, so that the tallest bar stays within
// it and each bar reads its own share; each total's chance with two dice marked on the same scale; a legend of three
// keys, the total-rolls caption, an information button and the back button in a dock. Three seconds after the load it
// shows its tip, unless back or the information button came first. Back scales the screen out and then posts
// kHeatMapClosing with the record; the information button posts kHeatMapExplain.
//
// The record belongs to the screen manager, which hands it over on kShowHeatMap and takes it back on kHeatMapClosing;
// the screen only reads it. The logo outlet is the base's m_logoImageView, stored by the layout without a reference of
// its own. Main thread only.

#include "screens/BaseViewController.h"
#include "screens/ScreenProtocols.h"

namespace Kestrin {
class dTimer;
}
class GraphBar;
class QuorvaneButton;
class TipPopup;
class UIView;
class vUILabel;

class HeatMap : public BaseViewController, public HeatMapProtocol {
    D_DECLARE_CLASS(HeatMap, BaseViewController)

public:
    static constexpr double kTipDelay = 3.0;
    static constexpr int kScaleLabels = 6;  // 0 to the top in five steps, as the chart's rules

    // The top of the share scale (a share, 0.25 to 1) that holds the tallest of the shares given.
    static float ScaleTop(float tallest);

    HeatMap() = default;

    virtual Kestrin::dObject* showTip(Kestrin::dArray* arguments);
    virtual Kestrin::dObject* tipButtonPressed(Kestrin::dArray* arguments);
    virtual Kestrin::dObject* backButtonPressed(Kestrin::dArray* arguments);
    Kestrin::dObject* animationDidStop(Kestrin::dArray* arguments) override;

    // --- the screen base ---
    bool touchesBegan(NSSet*, UIEvent*) override { return true; }
    bool touchesMoved(NSSet*, UIEvent*) override { return true; }
    bool touchesEnded(NSSet*, UIEvent*) override { return true; }
    void changeOrientation(UIInterfaceOrientation orientation) override;
    void postLoad() override;
    void postUnload() override;
    void dealloc() override;

    // --- the screen manager's port ---
    // Shows the record's total and bars (a null record leaves them as they are).
    void setHeatMapData(HeatMapData* data) override;
    HeatMapData* getHeatMapData() override { return m_pHeatMapData; }
    // The same record as a property.
    D_OBJECT_PROPERTY(HeatMap, HeatMapData, heatMapData);
    virtual void _set_heatMapData(HeatMapData* data) { setHeatMapData(data); }
    virtual HeatMapData* _get_heatMapData() { return m_pHeatMapData; }
    // Forgets every outlet (plain pointers into the view tree, which goes with the unload).
    void cleanupUI();

    // Outlets of the layout (plain pointers into the view tree); m_apTotalBar[t - 2] is the bar of total t.
    UIView* m_pWindow = nullptr;
    vUILabel* m_pTitleLabel = nullptr;
    GraphBar* m_apTotalBar[11] = {};
    vUILabel* m_apScaleLabel[kScaleLabels] = {};  // from 0 at the axis up
    UIView* m_apChanceMark[11] = {};              // by total, as the bars
    vUILabel* m_pTotalRollsLabel = nullptr;
    vUILabel* m_pPlayerKeyLabel = nullptr;
    vUILabel* m_pProbabilityKeyLabel = nullptr;
    vUILabel* m_pAIKeyLabel = nullptr;
    TipPopup* m_pTipPopup = nullptr;
    vUILabel* m_pBackLabel = nullptr;
    QuorvaneButton* m_pBackButton = nullptr;

    HeatMapData* m_pHeatMapData = nullptr;  // not owned
    bool m_bTipDismissed = false;
    Kestrin::dTimer* m_pTipTimer = nullptr;  // one reference

protected:
    ~HeatMap() override = default;

private:
    void dropTipTimer();
    // The scale's numbers for its top, and each total's chance mark at its height on it.
    void showScale(float top);
};
