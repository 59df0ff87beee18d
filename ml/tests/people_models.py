"""People segmentation test models and the numpy reference of their masks.

  people_models.py models FOLDER
      writes sigmoid.onnx (a float scalar, then sigmoid(4 x the mean over the channels)),
      flat.onnx (that mask as [H*W]), divide.onnx (relu of the mean over 0: inf and NaN),
      int64.onnx (the mask cast to int64), no_input.onnx (a constant, no input) and
      conv.onnx (a stack of 3x3 convolutions ending in the sigmoid mask).
  people_models.py reference RGBA W H OUT
      writes the mask bytes the sigmoid model gives for W x H straight RGBA bytes.
"""
import sys

import numpy as np
import onnx
from onnx import TensorProto, helper, numpy_helper

K = 4.0


def image_input():
    return helper.make_tensor_value_info("image", TensorProto.FLOAT, [1, 3, "H", "W"])


def save(graph, path):
    model = helper.make_model(graph, opset_imports=[helper.make_opsetid("", 13)])
    model.ir_version = 8
    onnx.checker.check_model(model)
    onnx.save(model, path)


def mean_nodes():
    return [
        helper.make_node("ReduceMean", ["image"], ["mean"], axes=[1], keepdims=1),
        helper.make_node("ReduceMean", ["image"], ["score"], keepdims=0),
        helper.make_node("Mul", ["mean", "k"], ["scaled"]),
        helper.make_node("Sigmoid", ["scaled"], ["mask"]),
    ]


def constants():
    return [numpy_helper.from_array(np.array(K, dtype=np.float32), "k"),
            numpy_helper.from_array(np.array(0.0, dtype=np.float32), "zero"),
            numpy_helper.from_array(np.array([-1], dtype=np.int64), "flat_shape")]


def out(name, kind=TensorProto.FLOAT, shape=None):
    return helper.make_tensor_value_info(name, kind, shape)


def models(folder):
    score = out("score", shape=[])
    save(helper.make_graph(mean_nodes(), "sigmoid", [image_input()],
                           [score, out("mask", shape=[1, 1, "H", "W"])], constants()),
         f"{folder}/sigmoid.onnx")
    save(helper.make_graph(mean_nodes() + [helper.make_node("Reshape", ["mask", "flat_shape"], ["flat"])],
                           "flat", [image_input()], [score, out("flat", shape=["N"])], constants()),
         f"{folder}/flat.onnx")
    save(helper.make_graph(mean_nodes() + [helper.make_node("Relu", ["mean"], ["positive"]),
                                           helper.make_node("Div", ["positive", "zero"], ["ratio"])],
                           "divide", [image_input()], [score, out("ratio", shape=[1, 1, "H", "W"])], constants()),
         f"{folder}/divide.onnx")
    save(helper.make_graph(mean_nodes() + [helper.make_node("Cast", ["mask"], ["whole"], to=TensorProto.INT64)],
                           "int64", [image_input()], [score, out("whole", TensorProto.INT64, [1, 1, "H", "W"])],
                           constants()),
         f"{folder}/int64.onnx")
    save(helper.make_graph([helper.make_node("Constant", [], ["mask"], value=numpy_helper.from_array(
                               np.ones((1, 1, 4, 4), dtype=np.float32)))],
                           "no_input", [], [out("mask", shape=[1, 1, 4, 4])]),
         f"{folder}/no_input.onnx")
    conv(folder)


def conv(folder):
    """A segmentation network of realistic cost at 512 x 288: 3x3 convolutions of 32 channels."""
    rng = np.random.default_rng(7)
    inits, nodes, channels, last = [], [], 3, "image"
    for i in range(8):
        wide = 32
        w = (rng.standard_normal((wide, channels, 3, 3)) * 0.1).astype(np.float32)
        b = np.zeros(wide, dtype=np.float32)
        inits += [numpy_helper.from_array(w, f"w{i}"), numpy_helper.from_array(b, f"b{i}")]
        nodes += [helper.make_node("Conv", [last, f"w{i}", f"b{i}"], [f"c{i}"], pads=[1, 1, 1, 1]),
                  helper.make_node("Relu", [f"c{i}"], [f"r{i}"])]
        channels, last = wide, f"r{i}"
    w = (rng.standard_normal((1, channels, 1, 1)) * 0.1).astype(np.float32)
    inits.append(numpy_helper.from_array(w, "head"))
    nodes += [helper.make_node("Conv", [last, "head"], ["logit"]),
              helper.make_node("Sigmoid", ["logit"], ["mask"])]
    save(helper.make_graph(nodes, "conv", [image_input()], [out("mask", shape=[1, 1, "H", "W"])], inits),
         f"{folder}/conv.onnx")


def input_side(side, scale):
    n = int(np.floor(np.float32(side) * scale + np.float32(0.5)))
    return max((n + 31) // 32 * 32, 32)


def taps(target, source):
    ratio = np.float32(source) / np.float32(target)
    s = (np.arange(target, dtype=np.float32) + np.float32(0.5)) * ratio - np.float32(0.5)
    s = np.clip(s, np.float32(0), np.float32(source - 1))
    i0 = s.astype(np.int64)
    return i0, np.minimum(i0 + 1, source - 1), (s - i0).astype(np.float32)


def bilinear(plane, height, width):
    y0, y1, fy = taps(height, plane.shape[0])
    x0, x1, fx = taps(width, plane.shape[1])
    top = plane[y0][:, x0] * (1 - fx) + plane[y0][:, x1] * fx
    bottom = plane[y1][:, x0] * (1 - fx) + plane[y1][:, x1] * fx
    return top * (1 - fy)[:, None] + bottom * fy[:, None]


def reference(rgba_path, w, h, out_path):
    rgba = np.fromfile(rgba_path, dtype=np.uint8).reshape(h, w, 4).astype(np.float32)
    scale = np.float32(512) / np.float32(max(w, h))
    W, H = input_side(w, scale), input_side(h, scale)
    planes = [bilinear(rgba[:, :, c], H, W) / np.float32(255) * 2 - 1 for c in range(3)]
    mean = (planes[0] + planes[1] + planes[2]) / np.float32(3)
    probability = 1 / (1 + np.exp(-np.float32(K) * mean))
    probability = np.where(np.isfinite(probability), np.clip(probability, 0, 1), 0).astype(np.float32)
    mask = bilinear(probability, h, w)
    np.clip(np.trunc(mask * 255 + 0.5), 0, 255).astype(np.uint8).tofile(out_path)


if __name__ == "__main__":
    if sys.argv[1] == "models":
        models(sys.argv[2])
    else:
        reference(sys.argv[2], int(sys.argv[3]), int(sys.argv[4]), sys.argv[5])
