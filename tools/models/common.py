"""Shared helpers for the model scripts: run inside Blender (blender -b --python NAME.py -- OUT.glb).

Blender is Z up with the front at -Y; the glTF exporter turns that into glTF's Y up, +Z front,
which the game reads as its own +Z front. A model's left side is Blender +X.
Parts are built with bmesh in object space so objects carry only a location (no rotation or
scale), which keeps node poses plain translations for the level generator.
"""
import math
import random
import sys

import bmesh
import bpy
from mathutils import Euler, Matrix, Vector

_materials = {}


def out_path():
    args = sys.argv[sys.argv.index("--") + 1:] if "--" in sys.argv else []
    if not args:
        raise SystemExit("usage: blender -b --python SCRIPT.py -- OUT.glb")
    return args[0]


def reset():
    bpy.ops.wm.read_factory_settings(use_empty=True)
    _materials.clear()
    random.seed(7)


def material(name, color, roughness=0.8, metallic=0.0):
    if name in _materials:
        return _materials[name]
    m = bpy.data.materials.new(name)
    m.use_nodes = True
    bsdf = m.node_tree.nodes.get("Principled BSDF")
    bsdf.inputs["Base Color"].default_value = (color[0], color[1], color[2], 1.0)
    bsdf.inputs["Roughness"].default_value = roughness
    bsdf.inputs["Metallic"].default_value = metallic
    _materials[name] = m
    return m


def empty(name, parent=None, location=(0, 0, 0)):
    o = bpy.data.objects.new(name, None)
    bpy.context.scene.collection.objects.link(o)
    o.parent = parent
    o.location = location
    return o


def _matrix(at=(0, 0, 0), rot=(0, 0, 0), size=(1, 1, 1)):
    return (Matrix.Translation(Vector(at)) @ Euler([math.radians(a) for a in rot]).to_matrix().to_4x4()
            @ Matrix.Diagonal(Vector((size[0], size[1], size[2], 1.0))))


class Part:
    """One mesh object made of several shapes, each with its own material slot."""

    def __init__(self, name, parent=None, location=(0, 0, 0)):
        self.name = name
        self.parent = parent
        self.location = location
        self.bm = bmesh.new()
        self.uv = self.bm.loops.layers.uv.new("UVMap")
        self.slots = []

    def _slot(self, mat):
        if mat not in self.slots:
            self.slots.append(mat)
        return self.slots.index(mat)

    def _tag(self, before, mat):
        idx = self._slot(mat)
        for f in list(self.bm.faces)[before:]:
            f.material_index = idx

    def box(self, mat, size, at=(0, 0, 0), rot=(0, 0, 0)):
        n = len(self.bm.faces)
        bmesh.ops.create_cube(self.bm, size=1.0, matrix=_matrix(at, rot, size), calc_uvs=True)
        self._tag(n, mat)
        return self

    def cylinder(self, mat, radius, depth, at=(0, 0, 0), rot=(0, 0, 0), segments=16, radius2=None, scale=(1, 1)):
        n = len(self.bm.faces)
        bmesh.ops.create_cone(self.bm, cap_ends=True, cap_tris=False, segments=segments, radius1=radius,
                              radius2=radius if radius2 is None else radius2, depth=depth,
                              matrix=_matrix(at, rot, (scale[0], scale[1], 1)), calc_uvs=True)
        self._tag(n, mat)
        return self

    def sphere(self, mat, size, at=(0, 0, 0), rot=(0, 0, 0), segments=16, rings=10):
        n = len(self.bm.faces)
        bmesh.ops.create_uvsphere(self.bm, u_segments=segments, v_segments=rings, radius=0.5,
                                  matrix=_matrix(at, rot, size), calc_uvs=True)
        self._tag(n, mat)
        return self

    def torus(self, mat, radius, thickness, at=(0, 0, 0), rot=(0, 0, 0), segments=20, sides=8):
        """A ring in the XY plane (turn it with rot)."""
        n = len(self.bm.faces)
        verts = []
        for i in range(segments):
            a = 2 * math.pi * i / segments
            ring = []
            for j in range(sides):
                b = 2 * math.pi * j / sides
                r = radius + thickness * math.cos(b)
                ring.append(self.bm.verts.new((r * math.cos(a), r * math.sin(a), thickness * math.sin(b))))
            verts.append(ring)
        for i in range(segments):
            for j in range(sides):
                a, b = verts[i][j], verts[(i + 1) % segments][j]
                c, d = verts[(i + 1) % segments][(j + 1) % sides], verts[i][(j + 1) % sides]
                self.bm.faces.new((a, b, c, d))
        m = _matrix(at, rot)
        bmesh.ops.transform(self.bm, matrix=m, verts=[v for r in verts for v in r])
        self._tag(n, mat)
        return self

    def cut(self, fn):
        """Removes the faces whose centre satisfies fn(Vector)."""
        bmesh.ops.delete(self.bm, geom=[f for f in self.bm.faces if fn(f.calc_center_median())], context="FACES")
        return self

    def deform(self, fn):
        """Moves every vertex made so far: fn(Vector) -> Vector."""
        for v in self.bm.verts:
            v.co = fn(v.co.copy())
        return self

    def build(self, bevel=0.0, subdivide=0, smooth_angle=40, grime=0.25, segments=1):
        bmesh.ops.remove_doubles(self.bm, verts=self.bm.verts, dist=1e-5)
        me = bpy.data.meshes.new(self.name)
        self.bm.to_mesh(me)
        self.bm.free()
        for m in self.slots:
            me.materials.append(m)
        o = bpy.data.objects.new(self.name, me)
        bpy.context.scene.collection.objects.link(o)
        o.parent = self.parent
        o.location = self.location
        for p in me.polygons:
            p.use_smooth = True
        me.use_auto_smooth = True
        me.auto_smooth_angle = math.radians(smooth_angle)
        if bevel > 0:
            b = o.modifiers.new("Bevel", "BEVEL")
            b.width = bevel
            b.segments = segments
            b.limit_method = "ANGLE"
            b.harden_normals = False
        if subdivide > 0:
            s = o.modifiers.new("Subdivision", "SUBSURF")
            s.levels = subdivide
            s.render_levels = subdivide
        if grime > 0:
            _grime(me, grime)
        return o


def _grime(me, amount):
    """Vertex colours: darker low down and in speckles, so surfaces are not flat colour."""
    attr = me.color_attributes.new("Col", "BYTE_COLOR", "CORNER")
    zs = [v.co.z for v in me.vertices] or [0]
    lo, hi = min(zs), max(zs)
    span = max(hi - lo, 1e-4)
    for loop in me.loops:
        co = me.vertices[loop.vertex_index].co
        h = (co.z - lo) / span
        n = 0.5 + 0.5 * math.sin(co.x * 37.1 + co.y * 19.7) * math.sin(co.z * 23.3 + co.x * 11.1)
        k = 1.0 - amount * (0.6 * (1 - h) ** 2 + 0.4 * n)
        k *= 1.0 - amount * 0.3 * random.random()
        attr.data[loop.index].color = (k, k, k, 1.0)


def export(path):
    bpy.ops.export_scene.gltf(filepath=path, export_format="GLB", export_apply=True, export_yup=True,
                              export_colors=True, export_normals=True, export_texcoords=True,
                              export_materials="EXPORT", export_cameras=False, export_lights=False)
