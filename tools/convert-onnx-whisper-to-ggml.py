#!/usr/bin/python3
"""Converts a transformers.js Whisper export (8-bit quantized ONNX encoder and
merged decoder, config.json, vocab.json) into whisper.cpp's ggml model format,
for Scrivo's tests and benchmarks.

Usage: convert-onnx-whisper-to-ggml.py <export folder> <output .bin>

Weights are dequantized ((q - zero_point) * scale), matrix weights transposed
to the PyTorch layout, and tensors named as whisper.cpp's converter for the
Hugging Face layout names them. Matrices are stored as f16, vectors as f32.
Needs Debian's python3-numpy and python3-onnx (run with /usr/bin/python3).
"""
import json
import struct
import sys
from pathlib import Path

import numpy as np
import onnx
from onnx import numpy_helper

ROLE_NAMES = {
    "self_attn.k_proj": "attn.key",
    "self_attn.q_proj": "attn.query",
    "self_attn.v_proj": "attn.value",
    "self_attn.out_proj": "attn.out",
    "self_attn_layer_norm": "attn_ln",
    "encoder_attn.k_proj": "cross_attn.key",
    "encoder_attn.q_proj": "cross_attn.query",
    "encoder_attn.v_proj": "cross_attn.value",
    "encoder_attn.out_proj": "cross_attn.out",
    "encoder_attn_layer_norm": "cross_attn_ln",
    "fc1": "mlp.0",
    "fc2": "mlp.2",
    "final_layer_norm": "mlp_ln",
}
PLAIN_NAMES = {
    "encoder.layer_norm.bias": "encoder.ln_post.bias",
    "encoder.layer_norm.weight": "encoder.ln_post.weight",
    "encoder.embed_positions.weight": "encoder.positional_embedding",
    "decoder.layer_norm.bias": "decoder.ln.bias",
    "decoder.layer_norm.weight": "decoder.ln.weight",
    "decoder.embed_positions.weight": "decoder.positional_embedding",
    "decoder.embed_tokens.weight": "decoder.token_embedding.weight",
}


def ggml_name(hf_name):
    """encoder.layers.0.self_attn.q_proj.weight -> encoder.blocks.0.attn.query.weight"""
    parts = hf_name.split(".")
    if parts[1] == "layers":
        role = ".".join(parts[3:-1])
        return ".".join([parts[0], "blocks", parts[2], ROLE_NAMES[role], parts[-1]])
    return PLAIN_NAMES.get(hf_name, hf_name)


def initializers(graph):
    return {t.name: t for t in graph.initializer}


def dequantized(inits, quantized_name):
    base = quantized_name[: -len("_quantized")]
    q = numpy_helper.to_array(inits[quantized_name]).astype(np.float32)
    zero = numpy_helper.to_array(inits[base + "_zero_point"]).astype(np.float32)
    scale = numpy_helper.to_array(inits[base + "_scale"]).astype(np.float32)
    return (q - zero) * scale


def collect(model, prefix, weight_nodes):
    """Returns {hf_name: float32 array} for one ONNX graph."""
    inits = initializers(model.graph)
    tensors = {}
    for name, tensor in inits.items():
        if name.endswith(("_quantized", "_scale", "_zero_point")) or name.startswith("onnx::"):
            continue
        if tensor.data_type != onnx.TensorProto.FLOAT or len(tensor.dims) == 0:
            continue
        clean = name.replace("_merged_0", "")
        if clean.startswith("model."):
            clean = clean[len("model."):]
        if not clean.startswith(prefix):
            clean = prefix + clean
        tensors[clean] = numpy_helper.to_array(tensor).astype(np.float32)
    for node in weight_nodes:
        # Node names carry the module path: /model/decoder/layers.0/self_attn/q_proj/MatMul_quant
        path = [p for p in node.name.split("/") if p][:-1]
        if path and path[0] == "model":
            path = path[1:]
        module = ".".join(path)
        if not module.startswith(prefix):
            module = prefix + module
        data = dequantized(inits, node.input[1])
        if node.op_type == "MatMulInteger":
            data = data.T  # ONNX keeps [in, out]; PyTorch Linear keeps [out, in]
        tensors[module + ".weight"] = data
    for name in [n for n in inits if n.endswith("embed_tokens.weight_merged_0_quantized")]:
        tensors["decoder.embed_tokens.weight"] = dequantized(inits, name)
    return tensors


def weight_nodes_of(graph):
    nodes = [n for n in graph.node if n.op_type in ("MatMulInteger", "ConvInteger")]
    for n in graph.node:
        if n.op_type == "If":
            # The branch without past keys computes the cross-attention projections too.
            branch = max((a.g for a in n.attribute), key=lambda g: len(g.node))
            nodes += [m for m in branch.node if m.op_type in ("MatMulInteger", "ConvInteger")]
    seen, unique = set(), []
    for n in nodes:
        if n.name not in seen and n.input[1].endswith("_quantized"):
            seen.add(n.name)
            unique.append(n)
    return unique


def mel_filters(sr=16000, n_fft=400, n_mels=80):
    """Slaney-style mel filter bank with Slaney normalisation, as librosa builds it."""
    def hz_to_mel(f):
        f = np.asanyarray(f, dtype=np.float64)
        f_sp = 200.0 / 3
        mels = f / f_sp
        min_log_hz = 1000.0
        min_log_mel = min_log_hz / f_sp
        logstep = np.log(6.4) / 27.0
        return np.where(f >= min_log_hz, min_log_mel + np.log(np.maximum(f, 1e-10) / min_log_hz) / logstep, mels)

    def mel_to_hz(m):
        m = np.asanyarray(m, dtype=np.float64)
        f_sp = 200.0 / 3
        freqs = f_sp * m
        min_log_hz = 1000.0
        min_log_mel = min_log_hz / f_sp
        logstep = np.log(6.4) / 27.0
        return np.where(m >= min_log_mel, min_log_hz * np.exp(logstep * (m - min_log_mel)), freqs)

    fftfreqs = np.linspace(0, sr / 2, 1 + n_fft // 2)
    mel_f = mel_to_hz(np.linspace(hz_to_mel(0.0), hz_to_mel(sr / 2.0), n_mels + 2))
    fdiff = np.diff(mel_f)
    ramps = np.subtract.outer(mel_f, fftfreqs)
    weights = np.zeros((n_mels, 1 + n_fft // 2))
    for i in range(n_mels):
        lower = -ramps[i] / fdiff[i]
        upper = ramps[i + 2] / fdiff[i + 1]
        weights[i] = np.maximum(0, np.minimum(lower, upper))
    enorm = 2.0 / (mel_f[2: n_mels + 2] - mel_f[:n_mels])
    weights *= enorm[:, np.newaxis]
    return weights.astype(np.float32)


def bytes_to_unicode():
    bs = list(range(ord("!"), ord("~") + 1)) + list(range(ord("¡"), ord("¬") + 1)) + list(range(ord("®"), ord("ÿ") + 1))
    cs = bs[:]
    n = 0
    for b in range(256):
        if b not in bs:
            bs.append(b)
            cs.append(256 + n)
            n += 1
    return dict(zip(bs, [chr(c) for c in cs]))


def main():
    src, out = Path(sys.argv[1]), Path(sys.argv[2])
    hp = json.loads((src / "config.json").read_text(encoding="utf8"))
    vocab = json.loads((src / "vocab.json").read_text(encoding="utf8"))
    encoder = onnx.load(str(src / "onnx" / "encoder_model_quantized.onnx"))
    decoder = onnx.load(str(src / "onnx" / "decoder_model_merged_quantized.onnx"))
    tensors = collect(encoder, "encoder.", weight_nodes_of(encoder.graph))
    tensors.update(collect(decoder, "decoder.", weight_nodes_of(decoder.graph)))

    n_mels = hp["num_mel_bins"]
    filters = mel_filters(n_mels=n_mels)
    byte_decoder = {v: k for k, v in bytes_to_unicode().items()}
    tmp = out.with_suffix(".tmp")
    with open(tmp, "wb") as f:
        f.write(struct.pack("i", 0x67676D6C))
        for value in (hp["vocab_size"], hp["max_source_positions"], hp["d_model"], hp["encoder_attention_heads"],
                      hp["encoder_layers"], hp.get("max_length") or hp["max_target_positions"], hp["d_model"],
                      hp["decoder_attention_heads"], hp["decoder_layers"], n_mels, 1):
            f.write(struct.pack("i", value))
        f.write(struct.pack("ii", *filters.shape))
        f.write(filters.tobytes())
        f.write(struct.pack("i", len(vocab)))
        for token, _ in sorted(vocab.items(), key=lambda kv: kv[1]):
            text = bytes(byte_decoder[c] for c in token)
            f.write(struct.pack("i", len(text)))
            f.write(text)
        for hf_name, data in tensors.items():
            name = ggml_name(hf_name)
            data = np.squeeze(data)
            if name in ("encoder.conv1.bias", "encoder.conv2.bias"):
                data = data.reshape(data.shape[0], 1)
            keep_f32 = data.ndim < 2 or name in ("encoder.conv1.bias", "encoder.conv2.bias",
                                                 "encoder.positional_embedding", "decoder.positional_embedding")
            data = data.astype(np.float32 if keep_f32 else np.float16)
            encoded = name.encode("utf-8")
            f.write(struct.pack("iii", data.ndim, len(encoded), 0 if keep_f32 else 1))
            for dim in reversed(data.shape):
                f.write(struct.pack("i", dim))
            f.write(encoded)
            f.write(np.ascontiguousarray(data).tobytes())
    tmp.rename(out)
    print(f"wrote {out} with {len(tensors)} tensors")


if __name__ == "__main__":
    main()
