/*
 * Puts a surface on the compositor's overlay layer at the bottom of the screen and forwards
 * configure acknowledgement and destruction as plain C calls. The settings made at creation are
 * pending state: they take effect when the caller commits the `wl_surface`, which is not done
 * here.
 */
#include "LayerShellShim.h"

#include "wlr-layer-shell-unstable-v1-client-protocol.h"

/* The callers pass the same two functions every time: one listener serves all. */
static struct zwlr_layer_surface_v1_listener listener;

struct zwlr_layer_surface_v1 *scrivo_layer_overlay_create(struct zwlr_layer_shell_v1 *shell, struct wl_surface *surface,
                                                          const char *name, uint32_t width, uint32_t height,
                                                          int32_t bottomMargin, scrivo_layer_configure_fn configure,
                                                          scrivo_layer_closed_fn closed, void *data)
{
    /* A null output leaves the choice of screen to the compositor. */
    struct zwlr_layer_surface_v1 *layer =
        zwlr_layer_shell_v1_get_layer_surface(shell, surface, NULL, ZWLR_LAYER_SHELL_V1_LAYER_OVERLAY, name);
    listener.configure = configure;
    listener.closed = closed;
    zwlr_layer_surface_v1_add_listener(layer, &listener, data);
    zwlr_layer_surface_v1_set_size(layer, width, height);
    zwlr_layer_surface_v1_set_anchor(layer, ZWLR_LAYER_SURFACE_V1_ANCHOR_BOTTOM);
    /* The margins run top, right, bottom, left. */
    zwlr_layer_surface_v1_set_margin(layer, 0, 0, bottomMargin, 0);
    zwlr_layer_surface_v1_set_keyboard_interactivity(layer, ZWLR_LAYER_SURFACE_V1_KEYBOARD_INTERACTIVITY_NONE);
    /* Zero reserves no space and keeps the surface clear of panels that do. */
    zwlr_layer_surface_v1_set_exclusive_zone(layer, 0);
    return layer;
}

void scrivo_layer_ack_configure(struct zwlr_layer_surface_v1 *surface, uint32_t serial)
{
    zwlr_layer_surface_v1_ack_configure(surface, serial);
}

void scrivo_layer_destroy(struct zwlr_layer_surface_v1 *surface)
{
    zwlr_layer_surface_v1_destroy(surface);
}
