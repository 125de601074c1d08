# The pointer driver of the window tests: finds the game's 1024 x 768 window on the X
# server of DISPLAY, moves the pointer through the X server's test extension to the point
# (POINTER_X, POINTER_Y) of the window, coming from a few pixels aside so that the game
# sees a movement, and unless POINTER_CLICK is 0 presses and releases the left button
# there. Exit code 2 when there is no such window yet.
import ctypes, os, sys, time
x11 = ctypes.CDLL("libX11.so.6")
xtst = ctypes.CDLL("libXtst.so.6")
x11.XOpenDisplay.restype = ctypes.c_void_p
x11.XOpenDisplay.argtypes = [ctypes.c_char_p]
x11.XDefaultRootWindow.restype = ctypes.c_ulong
x11.XDefaultRootWindow.argtypes = [ctypes.c_void_p]
x11.XQueryTree.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.POINTER(ctypes.c_ulong),
                           ctypes.POINTER(ctypes.c_ulong), ctypes.POINTER(ctypes.POINTER(ctypes.c_ulong)),
                           ctypes.POINTER(ctypes.c_uint)]
x11.XGetGeometry.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.POINTER(ctypes.c_ulong)] + \
    [ctypes.POINTER(ctypes.c_int)] * 2 + [ctypes.POINTER(ctypes.c_uint)] * 4
x11.XTranslateCoordinates.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_ulong, ctypes.c_int, ctypes.c_int,
                                      ctypes.POINTER(ctypes.c_int), ctypes.POINTER(ctypes.c_int),
                                      ctypes.POINTER(ctypes.c_ulong)]
x11.XFlush.argtypes = [ctypes.c_void_p]
x11.XFree.argtypes = [ctypes.c_void_p]
xtst.XTestFakeMotionEvent.argtypes = [ctypes.c_void_p, ctypes.c_int, ctypes.c_int, ctypes.c_int, ctypes.c_ulong]
xtst.XTestFakeButtonEvent.argtypes = [ctypes.c_void_p, ctypes.c_uint, ctypes.c_int, ctypes.c_ulong]

display = x11.XOpenDisplay(None)
if not display:
    sys.exit("no display")
root = x11.XDefaultRootWindow(display)

def find_window(window):
    """The first window below window that is 1024 x 768, as (x, y) on the screen."""
    parent, top, count = ctypes.c_ulong(), ctypes.c_ulong(), ctypes.c_uint()
    children = ctypes.POINTER(ctypes.c_ulong)()
    if not x11.XQueryTree(display, window, ctypes.byref(top), ctypes.byref(parent), ctypes.byref(children),
                          ctypes.byref(count)):
        return None
    found = None
    for i in range(count.value):
        child = children[i]
        x, y = ctypes.c_int(), ctypes.c_int()
        w, h, border, depth = ctypes.c_uint(), ctypes.c_uint(), ctypes.c_uint(), ctypes.c_uint()
        other = ctypes.c_ulong()
        if x11.XGetGeometry(display, child, ctypes.byref(other), ctypes.byref(x), ctypes.byref(y), ctypes.byref(w),
                            ctypes.byref(h), ctypes.byref(border), ctypes.byref(depth)) and \
                (w.value, h.value) == (1024, 768):
            sx, sy, ignored = ctypes.c_int(), ctypes.c_int(), ctypes.c_ulong()
            x11.XTranslateCoordinates(display, child, root, 0, 0, ctypes.byref(sx), ctypes.byref(sy),
                                      ctypes.byref(ignored))
            found = (sx.value, sy.value)
        else:
            found = find_window(child)
        if found:
            break
    if children:
        x11.XFree(children)
    return found

origin = find_window(root)
if not origin:
    sys.exit(2)
x = origin[0] + int(os.environ["POINTER_X"])
y = origin[1] + int(os.environ["POINTER_Y"])
for dx in (-3, 0):
    xtst.XTestFakeMotionEvent(display, -1, x + dx, y, 0)
    x11.XFlush(display)
    time.sleep(0.2)
if os.environ.get("POINTER_CLICK", "1") == "1":
    xtst.XTestFakeButtonEvent(display, 1, 1, 0)
    x11.XFlush(display)
    time.sleep(0.2)
    xtst.XTestFakeButtonEvent(display, 1, 0, 0)
    x11.XFlush(display)
