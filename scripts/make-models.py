#!/usr/bin/env python3
"""Writes our own ".x" models (text subset, see data/gfx/anims/FORMAT.md) and their
textures: the sample soldier in data/gfx/anims/, and the test models in
tests/fixtures/models/ with the tables the tests compare against. The tables are
computed here, from the bones' rest poses and keys, independently of the game's reader.

Run again to get the same bytes:

    python3 scripts/make-models.py
"""
import math
import os
import struct

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
FIXTURES = os.path.join('tests', 'fixtures', 'models')
ANIMS = os.path.join('data', 'gfx', 'anims')
TICKS = 4800


def write(path, data):
    full = os.path.join(ROOT, path)
    os.makedirs(os.path.dirname(full), exist_ok=True)
    with open(full, 'wb') as out:
        out.write(data if isinstance(data, bytes) else data.encode())


def tga(width, height, colour):
    """32-bit TGA of one colour (a, r, g, b), top row first."""
    header = struct.pack('<BBBHHBHHHHBB', 0, 0, 2, 0, 0, 0, 0, 0, width, height, 32, 0x28)
    a, r, g, b = colour
    return header + bytes((b, g, r, a)) * (width * height)


def dds(width, height, colour):
    """Uncompressed A8R8G8B8 DDS of one level and one colour."""
    pixel_format = struct.pack('<IIIIIIII', 32, 0x41, 0, 32, 0x00FF0000, 0x0000FF00, 0x000000FF, 0xFF000000)
    header = struct.pack('<4sIIIIIII', b'DDS ', 124, 0x1 | 0x2 | 0x4 | 0x1000 | 0x8, height, width, width * 4, 0, 1)
    header += b'\0' * 44 + pixel_format + struct.pack('<IIIII', 0x1000, 0, 0, 0, 0)
    a, r, g, b = colour
    return header + bytes((b, g, r, a)) * (width * height)


# Matrices are 4x4 lists of rows; points are row vectors (p' = p M).

def identity():
    return [[1.0 if r == c else 0.0 for c in range(4)] for r in range(4)]


def translation(x, y, z):
    m = identity()
    m[3][0], m[3][1], m[3][2] = x, y, z
    return m


def multiply(a, b):
    return [[sum(a[r][k] * b[k][c] for k in range(4)) for c in range(4)] for r in range(4)]


def rotation_z(angle):
    """Turns the x axis towards y (row vectors)."""
    m = identity()
    c, s = math.cos(angle), math.sin(angle)
    m[0][0], m[0][1], m[1][0], m[1][1] = c, s, -s, c
    return m


def transform(point, m):
    x, y, z = point
    return tuple(x * m[0][c] + y * m[1][c] + z * m[2][c] + m[3][c] for c in range(3))


def fmt(value):
    text = '%.6f' % value
    return '0.000000' if text == '-0.000000' else text


def matrix_text(m):
    return ','.join(fmt(m[r][c]) for r in range(4) for c in range(4)) + ';;'


def material_text(name, colour, texture=None, power=8.0, layers=()):
    r, g, b = colour
    body = '  Material %s {\n    %s;%s;%s;1.000000;;\n    %s;\n    0.200000;0.200000;0.200000;;\n    0.000000;0.000000;0.000000;;\n' % (
        name, fmt(r), fmt(g), fmt(b), fmt(power))
    if texture is not None:
        body += '    TextureFilename { "%s"; }\n' % texture
    for kind, file in layers:
        body += '    TextureLayer { %s; "%s"; }\n' % (kind, file)
    return body + '  }\n'


def mesh_text(name, vertices, faces, normals=None, uvs=None, materials=None, face_materials=None, skin=None,
              indent='  '):
    """skin: list of (bone name, [(vertex, weight)], offset matrix)."""
    lines = ['%sMesh %s {' % (indent, name), '%s  %d;' % (indent, len(vertices))]
    lines.append(',\n'.join('%s  %s;%s;%s;' % (indent, fmt(x), fmt(y), fmt(z)) for x, y, z in vertices) + ';')
    lines.append('%s  %d;' % (indent, len(faces)))
    lines.append(',\n'.join('%s  %d;%s;' % (indent, len(f), ','.join(str(i) for i in f)) for f in faces) + ';')
    if normals is not None:
        lines.append('%s  MeshNormals {' % indent)
        lines.append('%s    %d;' % (indent, len(normals)))
        lines.append(',\n'.join('%s    %s;%s;%s;' % (indent, fmt(x), fmt(y), fmt(z)) for x, y, z in normals) + ';')
        lines.append('%s    %d;' % (indent, len(faces)))
        lines.append(',\n'.join('%s    %d;%s;' % (indent, len(f), ','.join(str(i) for i in f)) for f in faces) + ';')
        lines.append('%s  }' % indent)
    if uvs is not None:
        lines.append('%s  MeshTextureCoords {' % indent)
        lines.append('%s    %d;' % (indent, len(uvs)))
        lines.append(',\n'.join('%s    %s;%s;' % (indent, fmt(u), fmt(v)) for u, v in uvs) + ';')
        lines.append('%s  }' % indent)
    if materials is not None:
        lines.append('%s  MeshMaterialList {' % indent)
        lines.append('%s    %d;' % (indent, len(materials)))
        lines.append('%s    %d;' % (indent, len(face_materials)))
        lines.append('%s    %s;;' % (indent, ','.join(str(m) for m in face_materials)))
        for material in materials:
            lines.append('%s    { %s }' % (indent, material))
        lines.append('%s  }' % indent)
    if skin:
        most_vertex = {}
        for _, influences, _ in skin:
            for vertex, _ in influences:
                most_vertex[vertex] = most_vertex.get(vertex, 0) + 1
        lines.append('%s  XSkinMeshHeader { %d; %d; %d; }' % (indent, max(most_vertex.values()),
                                                              max(most_vertex.values()) * 3, len(skin)))
        for bone, influences, offset in skin:
            lines.append('%s  SkinWeights {' % indent)
            lines.append('%s    "%s";' % (indent, bone))
            lines.append('%s    %d;' % (indent, len(influences)))
            lines.append('%s    %s;' % (indent, ','.join(str(v) for v, _ in influences)))
            lines.append('%s    %s;' % (indent, ','.join(fmt(w) for _, w in influences)))
            lines.append('%s    %s' % (indent, matrix_text(offset)))
            lines.append('%s  }' % indent)
    lines.append('%s}' % indent)
    return '\n'.join(lines) + '\n'


HEADER = 'xof 0303txt 0032\n# Written by scripts/make-models.py: run it again instead of editing.\n'


# --- the two-bone arm ---------------------------------------------------------------------
# Bone "Upper" stands at the origin, "Lower" one unit up the y axis under it. The lower
# bone turns 90 degrees about z over one second; the upper one does not move.

ARM_VERTICES = [(-0.1, 0.0, 0.0), (0.1, 0.0, 0.0), (-0.1, 1.0, 0.0), (0.1, 1.0, 0.0), (-0.1, 2.0, 0.0),
                (0.1, 2.0, 0.0)]
ARM_FACES = [(0, 2, 1), (1, 2, 3), (2, 4, 3), (3, 4, 5)]
ARM_WEIGHTS = {'Upper': [(0, 1.0), (1, 1.0), (2, 0.5), (3, 0.5)], 'Lower': [(2, 0.5), (3, 0.5), (4, 1.0), (5, 1.0)]}
ARM_REST = {'Upper': identity(), 'Lower': translation(0.0, 1.0, 0.0)}


def arm():
    offsets = {'Upper': identity(), 'Lower': translation(0.0, -1.0, 0.0)}
    skin = [(bone, ARM_WEIGHTS[bone], offsets[bone]) for bone in ('Upper', 'Lower')]
    text = HEADER + 'AnimTicksPerSecond { %d; }\n' % TICKS
    text += 'Frame Arm {\n  FrameTransformMatrix { %s }\n' % matrix_text(identity())
    text += mesh_text('ArmSkin', ARM_VERTICES, ARM_FACES, normals=[(0.0, 0.0, -1.0)] * 6,
                      uvs=[(0.0, 0.0), (1.0, 0.0), (0.0, 0.5), (1.0, 0.5), (0.0, 1.0), (1.0, 1.0)], skin=skin)
    text += '  Frame Upper {\n    FrameTransformMatrix { %s }\n' % matrix_text(ARM_REST['Upper'])
    text += '    Frame Lower {\n      FrameTransformMatrix { %s }\n    }\n  }\n}\n' % matrix_text(ARM_REST['Lower'])
    # Rotation keys are w;x;y;z: a turn by a about z is (cos a/2, 0, 0, sin a/2).
    half = math.pi / 4
    text += 'AnimationSet Bend {\n  Animation {\n    { Lower }\n    AnimationKey {\n      0;\n      2;\n'
    text += '      0;4;1.000000,0.000000,0.000000,0.000000;;,\n'
    text += '      %d;4;%s,0.000000,0.000000,%s;;;\n    }\n' % (TICKS, fmt(math.cos(half)), fmt(math.sin(half)))
    text += '    AnimationKey {\n      2;\n      1;\n      0;3;0.000000,1.000000,0.000000;;;\n    }\n  }\n}\n'
    write(os.path.join(FIXTURES, 'arm.x'), text)

    # The table at t = 0.5 s: the lower bone has turned 45 degrees.
    local = {'Upper': identity(), 'Lower': multiply(rotation_z(math.pi / 4), translation(0.0, 1.0, 0.0))}
    combined = {'Upper': local['Upper'], 'Lower': multiply(local['Lower'], local['Upper'])}
    lines = ['# Combined bone matrices of tests/fixtures/models/arm.x at t = 0.5 s (16 values, rows first),',
             '# then the skinned vertex positions. Written by scripts/make-models.py.']
    for bone in ('Upper', 'Lower'):
        lines.append('bone %s %s' % (bone, ' '.join(fmt(combined[bone][r][c]) for r in range(4) for c in range(4))))
    skinning = {bone: multiply(offsets[bone], combined[bone]) for bone in ('Upper', 'Lower')}
    for index, vertex in enumerate(ARM_VERTICES):
        total = [0.0, 0.0, 0.0]
        for bone in ('Upper', 'Lower'):
            for v, w in ARM_WEIGHTS[bone]:
                if v == index:
                    moved = transform(vertex, skinning[bone])
                    total = [total[i] + w * moved[i] for i in range(3)]
        lines.append('vertex %d %s' % (index, ' '.join(fmt(c) for c in total)))
    write(os.path.join(FIXTURES, 'arm_pose.txt'), '\n'.join(lines) + '\n')


def chain(name, bone_count, faces, weights, face_materials=None, materials=None):
    """A fan of triangles around the origin skinned to a chain of bones B0, B1, ..."""
    vertices = [(0.0, 0.0, 0.0)] + [(math.cos(i), math.sin(i), 0.0) for i in range(1, 12)]
    skin = []
    for bone in range(bone_count):
        influences = [(v, w) for v, ws in weights.items() for b, w in ws if b == bone]
        if influences:
            skin.append(('B%d' % bone, sorted(influences), identity()))
    text = HEADER
    for mname, texture in materials or []:
        text += material_text(mname, (0.5, 0.5, 0.5), texture)
    text += 'Frame Root {\n'
    text += mesh_text(name, vertices, faces, materials=[m for m, _ in materials] if materials else None,
                      face_materials=face_materials, skin=skin)
    for bone in range(bone_count):
        text += '  Frame B%d {\n    FrameTransformMatrix { %s }\n  }\n' % (bone, matrix_text(identity()))
    return text + '}\n'


def influences():
    # One face moved by five bones: more than one blended draw takes.
    weights = {0: [(0, 0.2), (1, 0.2)], 1: [(2, 0.3), (3, 0.3)], 2: [(4, 1.0)], 3: [(0, 1.0)], 4: [(0, 1.0)]}
    write(os.path.join(FIXTURES, 'too_many_influences.x'),
          chain('Crowd', 5, [(0, 1, 2), (0, 3, 4)], weights))
    # Material 0's face has one bone, material 1's three: with two blend matrices the
    # second combination is beyond the device.
    weights = {0: [(0, 1.0)], 1: [(0, 1.0)], 2: [(0, 1.0)], 3: [(0, 0.5), (1, 0.5)], 4: [(1, 0.5), (2, 0.5)],
               5: [(2, 1.0)]}
    write(os.path.join(FIXTURES, 'three_bones.x'),
          chain('Split', 3, [(0, 1, 2), (3, 4, 5)], weights, face_materials=[0, 1],
                materials=[('Plain', None), ('Dark', None)]))


def materials():
    quad = [(0.0, 0.0, 0.0), (1.0, 0.0, 0.0), (0.0, 1.0, 0.0), (1.0, 1.0, 0.0)]
    faces = [(0, 2, 1), (1, 2, 3), (0, 1, 3), (0, 3, 2)]
    text = HEADER + 'Frame Board {\n'
    text += mesh_text('Board', quad, faces, uvs=[(0, 0), (1, 0), (0, 1), (1, 1)],
                      materials=['Hull', 'Label', 'Missing', 'Bare'], face_materials=[0, 1, 2, 3])
    text = text.replace('  Mesh Board {', material_text('Hull', (0.4, 0.5, 0.3), 'tank_color.dds') +
                        material_text('Label', (1.0, 1.0, 1.0), 'text.tga') +
                        material_text('Missing', (1.0, 0.0, 0.0), 'nowhere.tga') +
                        material_text('Bare', (0.0, 0.0, 1.0)) + '  Mesh Board {')
    # Materials are named before use: move them to the top level.
    head, rest = text.split('Frame Board {\n', 1)
    material_part, mesh_part = rest.split('  Mesh Board {', 1)
    text = head + material_part + 'Frame Board {\n  Mesh Board {' + mesh_part + '}\n'
    write(os.path.join(FIXTURES, 'materials.x'), text)
    write(os.path.join(FIXTURES, 'tank_color.dds'), dds(8, 8, (255, 90, 110, 60)))
    write(os.path.join(FIXTURES, 'tank_normal.dds'), dds(8, 8, (255, 128, 128, 255)))
    write(os.path.join(FIXTURES, 'text.tga'), tga(64, 32, (255, 255, 255, 255)))

    bare = HEADER + 'Frame Plain {\n' + mesh_text('Plain', quad, [(0, 2, 1), (1, 2, 3)]) + '}\n'
    write(os.path.join(FIXTURES, 'no_materials.x'), bare)


def damaged():
    whole = HEADER + 'Frame Plain {\n' + mesh_text('Plain', [(0, 0, 0), (1, 0, 0), (0, 1, 0)], [(0, 1, 2)]) + '}\n'
    write(os.path.join(FIXTURES, 'damaged_cut.x'), whole[:len(whole) * 2 // 3])
    write(os.path.join(FIXTURES, 'damaged_count.x'), whole.replace('  3;\n', '  3000000;\n', 1))
    write(os.path.join(FIXTURES, 'damaged_template.x'),
          whole.replace('Frame Plain {\n', 'Frame Plain {\n  VertexDuplicationIndices { 0; 0; }\n'))


# --- the sample soldier ----------------------------------------------------------------------
# Seven bones (hips, spine, head, two arms, two legs), a body and a head sub-mesh, and
# the motions "idle", "move" and "attack".

SOLDIER_BONES = [
    # name, parent, rest translation relative to the parent
    ('Hips', None, (0.0, 1.0, 0.0)),
    ('Spine', 'Hips', (0.0, 0.3, 0.0)),
    ('Head', 'Spine', (0.0, 0.45, 0.0)),
    ('LeftArm', 'Spine', (-0.25, 0.35, 0.0)),
    ('RightArm', 'Spine', (0.25, 0.35, 0.0)),
    ('LeftLeg', 'Hips', (-0.12, 0.0, 0.0)),
    ('RightLeg', 'Hips', (0.12, 0.0, 0.0)),
]


def box(centre, size):
    cx, cy, cz = centre
    sx, sy, sz = size[0] / 2, size[1] / 2, size[2] / 2
    corners = [(cx + dx * sx, cy + dy * sy, cz + dz * sz) for dy in (-1, 1) for dz in (-1, 1) for dx in (-1, 1)]
    faces = [(0, 1, 3), (0, 3, 2), (4, 6, 7), (4, 7, 5), (0, 4, 5), (0, 5, 1), (2, 3, 7), (2, 7, 6), (0, 2, 6),
             (0, 6, 4), (1, 5, 7), (1, 7, 3)]
    return corners, faces


def soldier(bones=SOLDIER_BONES, name='soldier', motions=True):
    """The soldier's model (and, with motions, its motions and textures) under the name given."""
    model_name = name
    world = {}
    for name, parent, (x, y, z) in bones:
        px, py, pz = world[parent] if parent else (0.0, 0.0, 0.0)
        world[name] = (px + x, py + y, pz + z)
    # Body parts: a box per bone, hanging below the limbs' joints.
    parts = {'Hips': ((0.0, 1.1, 0.0), (0.4, 0.25, 0.22)), 'Spine': ((0.0, 1.5, 0.0), (0.45, 0.5, 0.25)),
             'LeftArm': ((-0.3, 1.35, 0.0), (0.12, 0.6, 0.12)), 'RightArm': ((0.3, 1.35, 0.0), (0.12, 0.6, 0.12)),
             'LeftLeg': ((-0.12, 0.5, 0.0), (0.16, 1.0, 0.16)), 'RightLeg': ((0.12, 0.5, 0.0), (0.16, 1.0, 0.16))}
    vertices, faces, uvs, weights = [], [], [], {name: [] for name, _, _ in bones}
    for name, (centre, size) in parts.items():
        corners, part_faces = box(centre, size)
        base = len(vertices)
        for corner in corners:
            index = len(vertices)
            vertices.append(corner)
            uvs.append((0.5 + corner[0], 1.0 - corner[1] / 2.0))
            # The top ring of the limbs is shared with the spine or hips they hang from.
            top = corner[1] > centre[1]
            parent = dict((n, p) for n, p, _ in SOLDIER_BONES)[name]
            if top and parent and name not in ('Spine',):
                weights[name].append((index, 0.5))
                weights[parent].append((index, 0.5))
            else:
                weights[name].append((index, 1.0))
        faces += [tuple(base + i for i in f) for f in part_faces]
    body_face_count = len(faces)
    corners, head_faces = box((0.0, 1.95, 0.0), (0.26, 0.3, 0.26))
    base = len(vertices)
    for corner in corners:
        weights['Head'].append((len(vertices), 1.0))
        vertices.append(corner)
        uvs.append((0.5 + corner[0], 1.0 - corner[1] / 2.0))
    faces += [tuple(base + i for i in f) for f in head_faces]
    face_materials = [0] * body_face_count + [1] * len(head_faces)
    skin = [(name, weights[name], translation(-world[name][0], -world[name][1], -world[name][2]))
            for name, _, _ in bones if weights[name]]

    text = HEADER + 'AnimTicksPerSecond { %d; }\n' % TICKS
    text += material_text('Uniform', (0.35, 0.4, 0.25), 'soldier_body.tga',
                          layers=(('specular', 'soldier_gloss.tga'), ('bump', 'soldier_bump.tga')))
    text += material_text('Face', (0.9, 0.75, 0.6), 'soldier_head.tga')
    text += 'Frame Soldier {\n  FrameTransformMatrix { %s }\n' % matrix_text(identity())
    text += mesh_text('SoldierSkin', vertices, faces, uvs=uvs, materials=['Uniform', 'Face'],
                      face_materials=face_materials, skin=skin)

    def frame(name, depth):
        parent_translation = [t for n, _, t in bones if n == name][0]
        pad = '  ' * depth
        out = '%sFrame %s {\n%s  FrameTransformMatrix { %s }\n' % (pad, name, pad, matrix_text(translation(*parent_translation)))
        for child, parent, _ in bones:
            if parent == name:
                out += frame(child, depth + 1)
        return out + '%s}\n' % pad

    text += frame('Hips', 1) + '}\n'

    def turn_x(angle):
        return '%s,%s,0.000000,0.000000' % (fmt(math.cos(angle / 2)), fmt(math.sin(angle / 2)))

    def motion(name, period, swings):
        """swings: bone -> list of angles about x at evenly spaced keys over the period."""
        out = 'AnimationSet %s {\n' % name
        for bone, angles in swings.items():
            keys = len(angles)
            out += '  Animation {\n    { %s }\n    AnimationKey {\n      0;\n      %d;\n' % (bone, keys)
            out += ',\n'.join('      %d;4;%s;;' % (round(period * TICKS * i / (keys - 1)), turn_x(a))
                              for i, a in enumerate(angles)) + ';\n    }\n'
            # An animation replaces the whole frame matrix: the rest position is keyed too.
            x, y, z = [t for n, _, t in SOLDIER_BONES if n == bone][0]
            out += '    AnimationKey {\n      2;\n      1;\n      0;3;%s,%s,%s;;;\n    }\n  }\n' % (fmt(x), fmt(y), fmt(z))
        return out + '}\n'

    idle = motion('idle', 2.0, {'Spine': [0.0, 0.05, 0.0], 'Head': [0.0, -0.1, 0.0]})
    move = motion('move', 1.0, {'LeftLeg': [0.5, -0.5, 0.5], 'RightLeg': [-0.5, 0.5, -0.5],
                                'LeftArm': [-0.4, 0.4, -0.4], 'RightArm': [0.4, -0.4, 0.4]})
    attack = motion('attack', 1.0, {'RightArm': [0.0, -1.4, -1.2, 0.0], 'LeftArm': [0.0, -1.2, -1.2, 0.0],
                                    'Spine': [0.0, 0.15, 0.1, 0.0]})
    if not motions:
        # The model alone: it plays the motions of the soldier's files.
        write(os.path.join(ANIMS, model_name + '.x'), text)
        return
    write(os.path.join(ANIMS, model_name + '.x'), text + idle + move + attack)
    # The animation kit reads each motion from a file of its own.
    for name, motion_text in (('idle', idle), ('move', move), ('attack', attack)):
        write(os.path.join(ANIMS, 'soldier_%s.x' % name),
              HEADER + 'AnimTicksPerSecond { %d; }\n' % TICKS + motion_text)
    write(os.path.join(ANIMS, 'soldier_gloss.tga'), tga(16, 16, (255, 40, 40, 40)))
    write(os.path.join(ANIMS, 'soldier_bump.tga'), tga(16, 16, (255, 128, 128, 255)))
    write(os.path.join(ANIMS, 'soldier_body.tga'), tga(32, 32, (255, 88, 102, 64)))
    write(os.path.join(ANIMS, 'soldier_head.tga'), tga(16, 16, (255, 230, 190, 150)))


# --- the unit avatars' infantry and its equipment -----------------------------------------
# The infantry is the soldier with three more nodes that no vertex follows, where the
# avatars hang their equipment: "GunNode" in the right hand, "HelmetNode" on the head and
# "PistolNode" at the left hip. It plays the soldier's motions (they key the bones by
# name). The equipment and the rank badges are small rigid models of their own.

INFANTRY_BONES = SOLDIER_BONES + [
    ('GunNode', 'RightArm', (0.12, -0.55, -0.1)),
    ('HelmetNode', 'Head', (0.0, 0.38, 0.0)),
    ('PistolNode', 'LeftLeg', (-0.1, -0.1, 0.0)),
]


def rigid(name, material, colour, texture, parts):
    """A model of boxes (centre, size) in one material, skinned to its one frame."""
    vertices, faces, uvs = [], [], []
    for centre, size in parts:
        corners, part_faces = box(centre, size)
        base = len(vertices)
        vertices += corners
        uvs += [(0.5 + c[0], 0.5 - c[1]) for c in corners]
        faces += [tuple(base + i for i in f) for f in part_faces]
    text = HEADER + 'AnimTicksPerSecond { %d; }\n' % TICKS
    text += material_text(material, colour, texture)
    text += 'Frame %s {\n  FrameTransformMatrix { %s }\n' % (name, matrix_text(identity()))
    # Every vertex follows the model's own frame, so that the kit places it as it places a
    # skinned figure (under the avatar, or under the node it hangs on).
    skin = [(name, [(v, 1.0) for v in range(len(vertices))], identity())]
    text += mesh_text(name + 'Mesh', vertices, faces, uvs=uvs, materials=[material], face_materials=[0] * len(faces),
                      skin=skin)
    return text + '}\n'


def avatar_models():
    soldier(INFANTRY_BONES, 'infantry', motions=False)
    models = {
        # A rifle held upright at the hand, a pistol, two helmets, a badge: a star of two
        # crossed bars on a plate.
        'gun': ('Metal', (0.25, 0.25, 0.28), 'gun_metal.tga', [((0.0, 0.25, 0.0), (0.07, 1.0, 0.09))]),
        'pistol': ('Metal', (0.25, 0.25, 0.28), 'gun_metal.tga', [((0.0, 0.0, 0.08), (0.05, 0.1, 0.18))]),
        'helmet': ('Steel', (0.3, 0.35, 0.25), 'helmet.tga', [((0.0, 0.0, 0.0), (0.34, 0.12, 0.34))]),
        'helmet_high': ('Steel', (0.3, 0.35, 0.25), 'helmet.tga',
                        [((0.0, 0.0, 0.0), (0.34, 0.12, 0.34)), ((0.0, 0.09, 0.0), (0.2, 0.08, 0.2))]),
        'rank': ('Badge', (0.9, 0.75, 0.2), 'rank_gold.tga',
                 [((0.0, 0.0, 0.0), (1.2, 0.3, 0.3)), ((0.0, 0.0, 0.0), (0.3, 1.2, 0.3)), ((0.0, 0.0, 0.1), (0.8, 0.8, 0.1))]),
    }
    # The figures of the kinds that are no foot soldiers, facing along z as the soldier
    # does: a tank (hull, tracks, turret, barrel), a ship (hull, bridge, funnel, mast) and
    # an aeroplane (fuselage, wings, tail plane, fin).
    models.update({
        'tank': ('Armour', (0.35, 0.4, 0.25), 'tank_olive.tga',
                 [((0.0, 0.35, 0.0), (1.1, 0.4, 2.0)), ((-0.6, 0.2, 0.0), (0.25, 0.4, 2.1)),
                  ((0.6, 0.2, 0.0), (0.25, 0.4, 2.1)), ((0.0, 0.75, -0.1), (0.75, 0.35, 0.9)),
                  ((0.0, 0.78, 0.75), (0.12, 0.12, 1.0))]),
        'ship': ('Hull', (0.45, 0.47, 0.5), 'ship_grey.tga',
                 [((0.0, 0.2, 0.0), (0.8, 0.4, 3.0)), ((0.0, 0.45, 1.6), (0.5, 0.3, 0.4)),
                  ((0.0, 0.65, 0.3), (0.5, 0.5, 0.7)), ((0.0, 0.85, -0.5), (0.25, 0.6, 0.25)),
                  ((0.0, 1.1, 0.3), (0.06, 0.9, 0.06))]),
        'plane': ('Airframe', (0.5, 0.52, 0.55), 'plane_grey.tga',
                  [((0.0, 1.0, 0.0), (0.3, 0.3, 2.0)), ((0.0, 1.0, 0.2), (2.4, 0.06, 0.5)),
                   ((0.0, 1.05, -0.85), (0.8, 0.05, 0.3)), ((0.0, 1.25, -0.85), (0.05, 0.35, 0.3))]),
    })
    for name, (material, colour, texture, parts) in models.items():
        write(os.path.join(ANIMS, name + '.x'), rigid(name.capitalize(), material, colour, texture, parts))
    write(os.path.join(ANIMS, 'gun_metal.tga'), tga(16, 16, (255, 64, 64, 72)))
    write(os.path.join(ANIMS, 'tank_olive.tga'), tga(16, 16, (255, 88, 100, 60)))
    write(os.path.join(ANIMS, 'ship_grey.tga'), tga(16, 16, (255, 112, 118, 126)))
    write(os.path.join(ANIMS, 'plane_grey.tga'), tga(16, 16, (255, 128, 132, 140)))
    write(os.path.join(ANIMS, 'helmet.tga'), tga(16, 16, (255, 76, 90, 64)))
    write(os.path.join(ANIMS, 'rank_gold.tga'), tga(16, 16, (255, 230, 190, 50)))


def catalogue():
    # Animation files of the catalogue (their contents are not read) and skins.
    folder = os.path.join(FIXTURES, 'catalogue')
    write(os.path.join(folder, 'soldier_walk.wuka'), 'animation file of the catalogue test\n')
    write(os.path.join(folder, 'Tank.wuka'), 'animation file of the catalogue test\n')
    write(os.path.join(folder, 'Infantry.dds'), dds(4, 4, (255, 90, 110, 60)))
    write(os.path.join(folder, 'Tank_Skin.dds'), dds(4, 4, (255, 60, 60, 60)))


if __name__ == '__main__':
    catalogue()
    arm()
    influences()
    materials()
    damaged()
    soldier()
    avatar_models()
