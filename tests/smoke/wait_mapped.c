/* wait_mapped NAME TIMEOUT_MS: prints the id of the first viewable window
   named NAME as soon as it is viewable (polled every 2 ms), for timing a
   click against the moment a window appears; exit 1 on timeout. */
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <locale.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <time.h>

/* The bytes of a text property, whatever its type, equal NAME. */
static int property_is(Display *d, Window w, Atom property, const char *name)
{
    Atom type;
    int format;
    unsigned long count, after;
    unsigned char *value = NULL;
    int same = 0;
    if (XGetWindowProperty(d, w, property, 0, 1024, False, AnyPropertyType, &type, &format, &count, &after, &value) ==
            Success &&
        value) {
        same = format == 8 && count == strlen(name) && memcmp(value, name, count) == 0;
        XFree(value);
    }
    return same;
}

/* WM_NAME, whatever its encoding (compound text in most locales), as UTF-8,
   equals NAME. */
static int text_is(Display *d, Window w, const char *name)
{
    XTextProperty text;
    char **list = NULL;
    int count = 0, same = 0;
    if (!XGetWMName(d, w, &text))
        return 0;
    if (Xutf8TextPropertyToTextList(d, &text, &list, &count) >= Success && count > 0 && list) {
        same = strcmp(list[0], name) == 0;
        XFreeStringList(list);
    }
    XFree(text.value);
    return same;
}

/* Named NAME by _NET_WM_NAME (UTF-8) or by WM_NAME, its own text (as bytes:
   a program in an ASCII locale stores UTF-8 there): the name a window shows
   may be another (the main window shows the application title). */
static int named(Display *d, Window w, const char *name)
{
    return property_is(d, w, XInternAtom(d, "_NET_WM_NAME", False), name) || property_is(d, w, XA_WM_NAME, name) ||
           text_is(d, w, name);
}

static Window find(Display *d, Window w, const char *name)
{
    XWindowAttributes a;
    if (!XGetWindowAttributes(d, w, &a))
        return 0;
    if (a.map_state == IsViewable && named(d, w, name))
        return w;
    Window root, parent, *children = NULL;
    unsigned int n = 0;
    Window found = 0;
    if (XQueryTree(d, w, &root, &parent, &children, &n)) {
        for (unsigned int i = 0; i < n && !found; ++i)
            found = find(d, children[i], name);
        if (children)
            XFree(children);
    }
    return found;
}

static int handler(Display *d, XErrorEvent *e)
{
    (void)d;
    (void)e;
    return 0;
} /* windows come and go */

int main(int argc, char **argv)
{
    if (argc != 3) {
        fprintf(stderr, "usage: wait_mapped NAME TIMEOUT_MS\n");
        return 2;
    }
    setlocale(LC_ALL, "C.UTF-8"); /* for the compound text of WM_NAME */
    Display *d = XOpenDisplay(NULL);
    if (!d)
        return 1;
    XSetErrorHandler(handler);
    const long timeout = atol(argv[2]);
    const struct timespec step = {0, 2000000};
    int rc = 1;
    for (long waited = 0; waited <= timeout && rc; waited += 2) {
        const Window w = find(d, DefaultRootWindow(d), argv[1]);
        if (w) {
            printf("%lu\n", (unsigned long)w);
            rc = 0;
        } else {
            nanosleep(&step, NULL);
        }
    }
    XCloseDisplay(d);
    return rc;
}
