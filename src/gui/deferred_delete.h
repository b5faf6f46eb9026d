// Freeing a window or a menu only when none of its handlers can be running.
//
// QObject::deleteLater is not enough for widgets the user works with: called from inside a
// nested event loop (a message box, a file chooser, a modal dialog), the object is freed in
// that loop, while the handler that started the loop (a menu's mouseReleaseEvent, a grid's
// keyPressEvent) may still be below it on the stack and returns into freed memory.
// DeleteWhenIdle waits until the program is back in its main event loop, where no input
// handler can be on the stack, and frees the object there.
#pragma once

class QObject;

// Frees the object once control is back in the outermost event loop (a widget should be
// hidden first, so that it is gone for the user at once). A null object is ignored; an object
// that something else frees first is not touched again. Ownership passes to this call.
void DeleteWhenIdle(QObject* object);
