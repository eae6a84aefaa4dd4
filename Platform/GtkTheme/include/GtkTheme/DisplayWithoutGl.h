// The toolkit's start without its OpenGL probe. GTK 3 asks the X server for OpenGL visuals when it
// opens the display, which loads the GL driver with it (Mesa's software renderer maps 44 MB of
// LLVM into the process before the first window shows). No window of the program draws through
// GTK's GL, so its first start need not carry the driver; a web view, which could, composites
// without the GPU then, as it does wherever GTK has no GL.
#pragma once

// While one lives, a display the toolkit opens leaves GL out (GDK_GL=disable), unless the user's
// environment names GDK_GL itself. The variable goes again at its end, so that programs started
// later (an editor, a web view's own processes) keep their GL.
class DisplayWithoutGl {
public:
    DisplayWithoutGl();
    ~DisplayWithoutGl();
    DisplayWithoutGl(const DisplayWithoutGl&) = delete;
    DisplayWithoutGl& operator=(const DisplayWithoutGl&) = delete;

private:
    bool set_ = false;
};
