#!/usr/bin/env python3
"""A stand-in for a desktop's clipboard manager, as far as a program that ends needs one.

It owns the selection CLIPBOARD_MANAGER. When the owner of the clipboard asks it to save the
clipboard (target SAVE_TARGETS, as Qt does when its application object goes), it fetches the
clipboard in the one form TARGET, writes those bytes to OUTPUT and answers the program. It prints
"ready" once it owns the selection and ends after the first save.

Usage: clipboard_manager.py OUTPUT TARGET   (DISPLAY names the X display)"""

import os
import select
import sys

from Xlib import X, display
from Xlib.protocol import event

TIMEOUT = 10.0


class StandIn:
    def __init__(self, target):
        self.display = display.Display()
        screen = self.display.screen()
        self.window = screen.root.create_window(0, 0, 1, 1, 0, screen.root_depth,
                                                event_mask=X.PropertyChangeMask)
        atom = self.display.intern_atom
        self.manager = atom("CLIPBOARD_MANAGER")
        self.save_targets = atom("SAVE_TARGETS")
        self.clipboard = atom("CLIPBOARD")
        self.incr = atom("INCR")
        self.target = atom(target)
        self.property = atom("SPEKTRUM_STAND_IN")

    def own_the_manager_selection(self):
        self.window.set_selection_owner(self.manager, X.CurrentTime)
        self.display.flush()
        if self.display.get_selection_owner(self.manager) != self.window:
            raise SystemExit("could not own CLIPBOARD_MANAGER")

    def next_event(self, accept):
        """The next event that `accept` takes; None after TIMEOUT seconds."""
        while True:
            while self.display.pending_events():
                found = self.display.next_event()
                if accept(found):
                    return found
            ready, _, _ = select.select([self.display.fileno()], [], [], TIMEOUT)
            if not ready:
                return None
            self.display.pending_events()

    def read_property(self):
        reply = self.window.get_full_property(self.property, X.AnyPropertyType, sizehint=1 << 20)
        self.window.delete_property(self.property)
        self.display.flush()
        return reply

    def fetch_clipboard(self, time):
        self.window.convert_selection(self.clipboard, self.target, self.property, time)
        self.display.flush()
        notify = self.next_event(lambda e: e.type == X.SelectionNotify and e.requestor.id == self.window.id)
        if notify is None or notify.property == X.NONE:
            return None
        reply = self.read_property()
        if reply is None:
            return None
        if reply.property_type != self.incr:
            return bytes(reply.value)
        # Large data come in pieces: each new value of the property is the next one, an empty
        # one ends them.
        pieces = []
        while True:
            changed = self.next_event(lambda e: e.type == X.PropertyNotify and e.window.id == self.window.id
                                      and e.atom == self.property and e.state == X.PropertyNewValue)
            if changed is None:
                return None
            piece = self.read_property()
            if piece is None or len(piece.value) == 0:
                return b"".join(pieces)
            pieces.append(bytes(piece.value))

    def answer(self, request, saved):
        reply = event.SelectionNotify(time=request.time, requestor=request.requestor,
                                      selection=request.selection, target=request.target,
                                      property=request.property if saved else X.NONE)
        request.requestor.send_event(reply)
        self.display.flush()


def main():
    if len(sys.argv) != 3:
        sys.exit(__doc__)
    output, target = sys.argv[1], sys.argv[2]
    stand_in = StandIn(target)
    stand_in.own_the_manager_selection()
    print("ready", flush=True)
    while True:
        request = stand_in.next_event(lambda e: e.type == X.SelectionRequest)
        if request is None:
            continue
        if request.selection != stand_in.manager or request.target != stand_in.save_targets:
            stand_in.answer(request, False)
            continue
        data = stand_in.fetch_clipboard(request.time)
        if data is not None:
            with open(output + ".part", "wb") as f:
                f.write(data)
            os.rename(output + ".part", output)
        stand_in.answer(request, data is not None)
        return


if __name__ == "__main__":
    main()
