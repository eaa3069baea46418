#ifndef ADVANCED_MIXER_SETUP_H
#define ADVANCED_MIXER_SETUP_H
// The template editor of one channel: a template (None, Simple, Expo&DR,
// Complex, cyclic) turned into the channel's mixers, edited on a working copy
// (struct mixer_page) and saved on "Ok".

#include "gui/bargraph.h"
#include "gui/button.h"
#include "gui/gui.h"
#include "gui/label.h"
#include "gui/textselect.h"
#include "gui/xygraph.h"

struct mixtemplate_obj {
    guiLabel_t chan;            // the channel's display name
    guiTextSelect_t tmpl;       // the template
    // Body widgets; each template uses some of them.
    guiLabel_t srclbl;
    guiTextSelect_t src;
    guiLabel_t curvelbl;
    guiLabel_t scalelbl;
    guiLabel_t offsetlbl;
    guiTextSelect_t offset;
    guiLabel_t swlbl[2];        // Expo&DR "Switch1", "Switch2"; Complex "Switch"
    guiTextSelect_t sw[2];      // Expo&DR the mid and low rates' switches; Complex the mixer's
    guiLabel_t highlbl;         // "High-Rate"
    guiButton_t rate[2];        // "Mid-Rate", "Low-Rate": link or unlink the rate's curve
    guiTextSelect_t curve[3];
    guiLabel_t linked[2];
    guiTextSelect_t scale[3];
    guiXYGraph_t graph[3];
    guiLabel_t nummixlbl;       // Complex: "Mixers"
    guiTextSelect_t nummix;
    guiLabel_t pagelbl;         // Complex: "Page"
    guiTextSelect_t page;
    guiLabel_t muxlbl;
    guiTextSelect_t mux;
    guiBarGraph_t bar;          // the channel as it would come out
    guiButton_t trim;
};

// Enters PAGEID_MIXTEMPL.
void PAGE_MixTemplateInit(int page);
// Low-priority tick while the page is shown: the previews follow moved inputs.
void PAGE_MixTemplateEvent(void);

#endif
