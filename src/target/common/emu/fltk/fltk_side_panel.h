#ifndef FLTK_SIDE_PANEL_H
#define FLTK_SIDE_PANEL_H
// A second window of the emulator beside the transmitter (the telemetry and
// trainer panels): the key that opens it closes it from inside it too.
#include <FL/Fl.H>
#include <FL/Fl_Double_Window.H>

constexpr int TELEMETRY_PANEL_KEY = FL_F + 2;
constexpr int TRAINER_PANEL_KEY = FL_F + 3;

class SidePanel : public Fl_Double_Window {
public:
    SidePanel(int W, int H, const char *title, int key, void (*toggle)(void))
        : Fl_Double_Window(W, H, title), key_(key), toggle_(toggle)
    {
    }
    int handle(int event) override
    {
        if (event == FL_KEYDOWN && Fl::event_key() == key_) {
            toggle_();
            return 1;
        }
        return Fl_Double_Window::handle(event);
    }

private:
    int key_;
    void (*toggle_)(void);
};

#endif
