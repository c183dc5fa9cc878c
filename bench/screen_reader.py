"""Reads pixels of an X display's root window straight from the X server (xcb's GetImage
through ctypes), so that a measurement sees what is on the screen, not what a program believes
it has painted, and moves the pointer without starting a process. A band of 400 × 16 pixels
takes about 40 µs to read on Xvfb."""
import ctypes
import ctypes.util

_Z_PIXMAP = 2
_ALL_PLANES = 0xFFFFFFFF


class _Cookie(ctypes.Structure):
    _fields_ = [("sequence", ctypes.c_uint)]


class _ScreenIterator(ctypes.Structure):
    _fields_ = [("data", ctypes.c_void_p), ("rem", ctypes.c_int), ("index", ctypes.c_int)]


def _load_xcb():
    xcb = ctypes.CDLL(ctypes.util.find_library("xcb") or "libxcb.so.1")
    xcb.xcb_connect.restype = ctypes.c_void_p
    xcb.xcb_connect.argtypes = [ctypes.c_char_p, ctypes.POINTER(ctypes.c_int)]
    xcb.xcb_connection_has_error.argtypes = [ctypes.c_void_p]
    xcb.xcb_disconnect.argtypes = [ctypes.c_void_p]
    xcb.xcb_get_setup.restype = ctypes.c_void_p
    xcb.xcb_get_setup.argtypes = [ctypes.c_void_p]
    xcb.xcb_setup_roots_iterator.restype = _ScreenIterator
    xcb.xcb_setup_roots_iterator.argtypes = [ctypes.c_void_p]
    xcb.xcb_get_image.restype = _Cookie
    xcb.xcb_get_image.argtypes = [ctypes.c_void_p, ctypes.c_uint8, ctypes.c_uint32,
                                  ctypes.c_int16, ctypes.c_int16, ctypes.c_uint16,
                                  ctypes.c_uint16, ctypes.c_uint32]
    xcb.xcb_get_image_reply.restype = ctypes.c_void_p
    xcb.xcb_get_image_reply.argtypes = [ctypes.c_void_p, _Cookie, ctypes.c_void_p]
    xcb.xcb_get_image_data.restype = ctypes.c_void_p
    xcb.xcb_get_image_data.argtypes = [ctypes.c_void_p]
    xcb.xcb_get_image_data_length.restype = ctypes.c_int
    xcb.xcb_get_image_data_length.argtypes = [ctypes.c_void_p]
    xcb.xcb_warp_pointer.restype = _Cookie
    xcb.xcb_warp_pointer.argtypes = [ctypes.c_void_p, ctypes.c_uint32, ctypes.c_uint32,
                                     ctypes.c_int16, ctypes.c_int16, ctypes.c_uint16,
                                     ctypes.c_uint16, ctypes.c_int16, ctypes.c_int16]
    xcb.xcb_flush.argtypes = [ctypes.c_void_p]
    return xcb


class ScreenReader:
    def __init__(self, display_name):
        self._xcb = _load_xcb()
        self._free = ctypes.CDLL(None).free
        self._free.argtypes = [ctypes.c_void_p]
        self._connection = self._xcb.xcb_connect(display_name.encode(), None)
        if self._xcb.xcb_connection_has_error(self._connection):
            self._xcb.xcb_disconnect(self._connection)
            raise RuntimeError(f"cannot connect to the X display {display_name}")
        screens = self._xcb.xcb_setup_roots_iterator(self._xcb.xcb_get_setup(self._connection))
        # The root window's id is the first field of xcb_screen_t.
        self._root = ctypes.cast(screens.data, ctypes.POINTER(ctypes.c_uint32))[0]

    def close(self):
        self._xcb.xcb_disconnect(self._connection)

    def read(self, left, top, width, height):
        """The pixels of the rectangle as the server holds them (32 bits a pixel)."""
        cookie = self._xcb.xcb_get_image(self._connection, _Z_PIXMAP, self._root, left, top,
                                         width, height, _ALL_PLANES)
        reply = self._xcb.xcb_get_image_reply(self._connection, cookie, None)
        if not reply:
            raise RuntimeError("the X server refused to hand out the screen's pixels")
        try:
            return ctypes.string_at(self._xcb.xcb_get_image_data(reply),
                                    self._xcb.xcb_get_image_data_length(reply))
        finally:
            self._free(reply)

    def move_pointer(self, x, y):
        """Moves the pointer to (x, y) of the screen; the server reports it as pointer motion."""
        self._xcb.xcb_warp_pointer(self._connection, 0, self._root, 0, 0, 0, 0, x, y)
        self._xcb.xcb_flush(self._connection)
