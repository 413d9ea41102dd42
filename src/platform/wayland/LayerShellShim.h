#pragma once

// The few layer-shell calls the HUD needs, compiled as C: the generated
// layer-shell header names an argument "namespace", which C++ cannot read.
#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

struct wl_surface;
struct zwlr_layer_shell_v1;
struct zwlr_layer_surface_v1;

typedef void (*scrivo_layer_configure_fn)(void *data, struct zwlr_layer_surface_v1 *surface, uint32_t serial,
                                          uint32_t width, uint32_t height);
typedef void (*scrivo_layer_closed_fn)(void *data, struct zwlr_layer_surface_v1 *surface);

// An overlay surface anchored to the bottom edge, `bottomMargin` above it, of
// the given size, that never takes the keyboard.
struct zwlr_layer_surface_v1 *scrivo_layer_overlay_create(struct zwlr_layer_shell_v1 *shell, struct wl_surface *surface,
                                                          const char *name, uint32_t width, uint32_t height,
                                                          int32_t bottomMargin, scrivo_layer_configure_fn configure,
                                                          scrivo_layer_closed_fn closed, void *data);
void scrivo_layer_ack_configure(struct zwlr_layer_surface_v1 *surface, uint32_t serial);
void scrivo_layer_destroy(struct zwlr_layer_surface_v1 *surface);

#ifdef __cplusplus
}
#endif
