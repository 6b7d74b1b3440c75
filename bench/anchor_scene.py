# The anchor's side of the posing comparison: builds, in the anchor's own
# Python scripting, the scene of our posing benchmarks
# (source/Marlo2/bench/PosingScene.h) and times posing it, printing each
# result as one JSON line that starts with {"anchor":. Run by
# bench/compare-anchor, headless and on one thread:
#
#   blender -b --factory-startup -t 1 --python bench/anchor_scene.py -- --objects 1000
#   blender -b --factory-startup -t 1 --python bench/anchor_scene.py -- --ik
#
# The scene, as PosingScene makes it:
# - `objects` empties (boxes in ours) on a grid of 40 columns three apart,
#   each with 9 curves (location, rotation and scale, x/y/z) of 100 keys ten
#   ticks apart, the values from the same wave: offset + scale * sin(k * 0.3
#   + i + p) for key k, object i and curve p; rotations in degrees in ours,
#   radians here; locations added to the object's place on the grid.
# - objects 5k + 1 are children of 5k + 2, which are children of 5k + 3: a
#   fifth of the scene sits two levels below its top, and two fifths have a
#   parent (400 in 1,000; the "100 parented" counts fewer, but the
#   comparison keeps PosingScene's scene);
# - every tenth object, from 4 on, looks at the one before it (a track-to
#   constraint: 100 in 1,000).
# One tick is one frame; a tick between frames is a frame and a subframe.
#
# The IK rig (as source/Marlo2/bench/IkSolverBench.cpp builds it): six bones
# one long up +z, zig-zagged 0.1 either side, turning about x and y by
# turns; the tip's goal hangs at radius 2.5 from a spinner that turns once
# about z and rises from 3 to 5 over ticks 0 .. 100; the anchor's legacy
# solver, timed at tick after tick.
#
# Measures (each per frame, the mean over the frames posed, in wall time and
# in the process's CPU time):
# - frame_set: scene.frame_set at successive ticks, 0.37 * 25 ticks apart,
#   wrapped at the last key (as SceneRefreshBench steps): the whole update
#   that moves the objects;
# - evaluate: the same ticks set as the current frame and the dependency
#   graph updated alone, with no frame-change handlers (there is no redraw
#   in a headless run either way);
# - memory: the process's resident memory after building, after posing,
#   and its peak;
# - ik: frame_set of the rig alone at successive whole ticks, with its IK
#   constraint on and muted; their difference is the solve.

import json
import math
import resource
import sys
import time

import bpy

KEYS = 100
TICKS_APART = 10
REFRESH_STEP = 0.37 * 25.0
IK_JOINTS = 6
IK_RADIUS = 2.5
IK_LAST_TICK = 100
ZIG_ZAG = 0.1

# (data path, index, scale, offset, in degrees), in PosingScene's order.
CURVES = [
    ("location", 0, 2.0, 0.0, False),
    ("location", 1, 2.0, 0.0, False),
    ("location", 2, 2.0, 0.0, False),
    ("rotation_euler", 0, 40.0, 0.0, True),
    ("rotation_euler", 1, 40.0, 0.0, True),
    ("rotation_euler", 2, 40.0, 0.0, True),
    ("scale", 0, 0.2, 1.0, False),
    ("scale", 1, 0.2, 1.0, False),
    ("scale", 2, 0.2, 1.0, False),
]


def emit(measure, **fields):
    print(json.dumps({"anchor": measure, **fields}), flush=True)


def fail(message):
    emit("error", message=message)
    sys.exit(1)


def rss_mb():
    with open("/proc/self/status") as status:
        for line in status:
            if line.startswith("VmRSS:"):
                return int(line.split()[1]) / 1024.0
    fail("no VmRSS in /proc/self/status")


def peak_rss_mb():
    return resource.getrusage(resource.RUSAGE_SELF).ru_maxrss / 1024.0


def options():
    argv = sys.argv[sys.argv.index("--") + 1:] if "--" in sys.argv else []
    chosen = {"objects": 1000, "frames": 100, "ik": False, "ik_ticks": 505}
    i = 0
    while i < len(argv):
        name = argv[i]
        if name == "--ik":
            chosen["ik"] = True
            i += 1
        elif name in ("--objects", "--frames", "--ik-ticks") and i + 1 < len(argv):
            try:
                chosen[name[2:].replace("-", "_")] = int(argv[i + 1])
            except ValueError:
                fail("%s takes a whole number, not %r" % (name, argv[i + 1]))
            i += 2
        else:
            fail("unknown option %r (options: --objects N, --frames N, --ik, --ik-ticks N)" % name)
    if chosen["objects"] < 1 or chosen["frames"] < 1 or chosen["ik_ticks"] < 1:
        fail("counts must be at least 1")
    return chosen


def empty_scene():
    scene = bpy.context.scene
    for ob in list(bpy.data.objects):
        bpy.data.objects.remove(ob)
    scene.frame_start = 0
    scene.frame_end = (KEYS - 1) * TICKS_APART
    return scene


def wave(k, phase):
    return math.sin(k * 0.3 + phase)


def key_curves(ob, i):
    action = bpy.data.actions.new("keys%d" % i)
    ob.animation_data_create().action = action
    base = ob.location.copy()
    for p, (path, index, scale, offset, degrees) in enumerate(CURVES):
        curve = action.fcurves.new(path, index=index)
        curve.keyframe_points.add(KEYS)
        co = []
        for k in range(KEYS):
            value = offset + scale * wave(k, i + p)
            if degrees:
                value = math.radians(value)
            elif path == "location":
                value += base[index]
            co += (k * TICKS_APART, value)
        curve.keyframe_points.foreach_set("co", co)
        curve.update()


def build_posing_scene(count):
    scene = empty_scene()
    objects = []
    for i in range(count):
        ob = bpy.data.objects.new("box%d" % i, None)
        ob.empty_display_type = "CUBE"
        ob.location = ((i % 40) * 3.0 + 0.5, (i // 40) * 3.0 + 0.5, 0.5)
        scene.collection.objects.link(ob)
        key_curves(ob, i)
        objects.append(ob)
    for i in range(0, count - 3, 5):
        objects[i + 1].parent = objects[i + 2]
        objects[i + 2].parent = objects[i + 3]
    for i in range(count):
        if i % 10 == 4:
            aim = objects[i].constraints.new("TRACK_TO")
            aim.target = objects[i - 1]
            aim.track_axis = "TRACK_NEGATIVE_Z"
            aim.up_axis = "UP_Y"
    return scene, objects


def refresh_ticks(frames):
    last = (KEYS - 1) * TICKS_APART
    return [math.fmod(step * REFRESH_STEP, last) for step in range(1, frames + 1)]


def frame_of(tick):
    whole = math.floor(tick)
    return int(whole), tick - whole


class Timer:
    """Wall and CPU seconds per call over a loop of `calls` calls."""

    def __init__(self, calls):
        self.calls = calls

    def __enter__(self):
        self.wall = time.perf_counter()
        self.cpu = time.process_time()
        return self

    def __exit__(self, *_):
        self.wall = (time.perf_counter() - self.wall) / self.calls
        self.cpu = (time.process_time() - self.cpu) / self.calls


def time_frame_set(scene, ticks):
    with Timer(len(ticks)) as timer:
        for tick in ticks:
            frame, sub = frame_of(tick)
            scene.frame_set(frame, subframe=sub)
    return timer


def time_evaluate(scene, depsgraph, ticks):
    with Timer(len(ticks)) as timer:
        for tick in ticks:
            frame, sub = frame_of(tick)
            scene.frame_current = frame
            scene.frame_subframe = sub
            depsgraph.update()
    return timer


def check_moves(scene, depsgraph, ob, how):
    # A timing of an update that moves nothing would be no comparison.
    places = []
    for tick in (12.5, 512.25):
        frame, sub = frame_of(tick)
        if how == "frame_set":
            scene.frame_set(frame, subframe=sub)
        else:
            scene.frame_current = frame
            scene.frame_subframe = sub
            depsgraph.update()
        places.append(ob.evaluated_get(depsgraph).matrix_world.translation.copy())
    if (places[0] - places[1]).length < 1e-6:
        fail("%s did not move %s between two ticks" % (how, ob.name))


def pose_scene(chosen):
    count = chosen["objects"]
    start = time.perf_counter()
    scene, objects = build_posing_scene(count)
    depsgraph = bpy.context.evaluated_depsgraph_get()
    depsgraph.update()
    built_s = time.perf_counter() - start
    rss_built = rss_mb()
    parented = sum(1 for ob in objects if ob.parent is not None)
    constrained = sum(1 for ob in objects if len(ob.constraints) > 0)
    emit("scene", objects=count, parented=parented, constrained=constrained,
         keys=count * len(CURVES) * KEYS, build_s=built_s)

    probe = objects[min(1, count - 1)]
    check_moves(scene, depsgraph, probe, "frame_set")
    check_moves(scene, depsgraph, probe, "evaluate")
    ticks = refresh_ticks(chosen["frames"])
    # Warm: the first updates after the build fill the graph's own caches.
    time_frame_set(scene, ticks[:3])
    timer = time_frame_set(scene, ticks)
    emit("frame_set", objects=count, frames=len(ticks), ms_per_frame=1e3 * timer.wall,
         cpu_ms_per_frame=1e3 * timer.cpu)
    time_evaluate(scene, depsgraph, ticks[:3])
    timer = time_evaluate(scene, depsgraph, ticks)
    emit("evaluate", objects=count, frames=len(ticks), ms_per_frame=1e3 * timer.wall,
         cpu_ms_per_frame=1e3 * timer.cpu)
    emit("memory", objects=count, poses=2 * len(ticks) + 10, rss_built_mb=rss_built,
         rss_posed_mb=rss_mb(), peak_rss_mb=peak_rss_mb())


def zig_zag(j):
    return ZIG_ZAG if j % 2 == 0 else -ZIG_ZAG


def build_ik_rig():
    scene = empty_scene()
    scene.frame_start = 0
    scene.frame_end = IK_LAST_TICK
    spinner = bpy.data.objects.new("spinner", None)
    scene.collection.objects.link(spinner)
    spinner.location = (0.0, 0.0, 3.0)
    action = bpy.data.actions.new("spin")
    spinner.animation_data_create().action = action
    for path, index, first, last in (("rotation_euler", 2, 0.0, 2.0 * math.pi),
                                     ("location", 2, 3.0, 5.0)):
        curve = action.fcurves.new(path, index=index)
        curve.keyframe_points.add(2)
        curve.keyframe_points.foreach_set("co", [0.0, first, float(IK_LAST_TICK), last])
        curve.update()
    target = bpy.data.objects.new("target", None)
    scene.collection.objects.link(target)
    target.parent = spinner
    target.location = (IK_RADIUS, 0.0, 0.0)

    armature = bpy.data.armatures.new("chain")
    rig = bpy.data.objects.new("rig", armature)
    scene.collection.objects.link(rig)
    bpy.context.view_layer.objects.active = rig
    bpy.ops.object.mode_set(mode="EDIT")
    parent = None
    for j in range(IK_JOINTS):
        bone = armature.edit_bones.new("joint%d" % j)
        bone.head = (zig_zag(j), 0.0, float(j))
        bone.tail = (0.0 if j + 1 == IK_JOINTS else zig_zag(j + 1), 0.0, float(j + 1))
        bone.roll = 0.0
        if parent is not None:
            bone.parent = parent
            bone.use_connect = True
        parent = bone
    bpy.ops.object.mode_set(mode="OBJECT")
    rig.pose.ik_solver = "LEGACY"
    for j, pose_bone in enumerate(rig.pose.bones):
        # Each joint turns about one axis: world x is the bone's x, world y
        # its z, for a bone standing up +z with no roll.
        pose_bone.lock_ik_y = True
        if j % 2 == 0:
            pose_bone.lock_ik_z = True
        else:
            pose_bone.lock_ik_x = True
    ik = rig.pose.bones[IK_JOINTS - 1].constraints.new("IK")
    ik.target = target
    ik.chain_count = IK_JOINTS
    ik.use_tail = True
    return scene, rig, target, ik


def time_ik(scene, ticks):
    with Timer(len(ticks)) as timer:
        for tick in ticks:
            scene.frame_set(tick)
    return timer


def solve_ik(chosen):
    scene, rig, target, ik = build_ik_rig()
    depsgraph = bpy.context.evaluated_depsgraph_get()
    ticks = []
    tick = 0
    for _ in range(chosen["ik_ticks"]):
        tick = 0 if tick == IK_LAST_TICK else tick + 1
        ticks.append(tick)
    # How far the tip ends from the goal, over the ticks.
    misses = []
    for tick in range(0, IK_LAST_TICK + 1, 5):
        scene.frame_set(tick)
        tip = rig.evaluated_get(depsgraph)
        tail = tip.matrix_world @ tip.pose.bones[IK_JOINTS - 1].tail
        misses.append((tail - target.evaluated_get(depsgraph).matrix_world.translation).length)
    times = {}
    for muted in (False, True):
        ik.mute = muted
        time_ik(scene, ticks[:3])
        times[muted] = time_ik(scene, ticks)
    ik.mute = False
    on, off = times[False], times[True]
    emit("ik", ticks=len(ticks), us_per_tick=1e6 * on.wall, us_muted=1e6 * off.wall,
         us_solve=1e6 * (on.wall - off.wall), cpu_us_per_tick=1e6 * on.cpu,
         cpu_us_muted=1e6 * off.cpu, cpu_us_solve=1e6 * (on.cpu - off.cpu),
         mean_miss=sum(misses) / len(misses), max_miss=max(misses))


def main():
    chosen = options()
    emit("version", version=bpy.app.version_string, threads=bpy.context.scene.render.threads)
    if chosen["ik"]:
        solve_ik(chosen)
    else:
        pose_scene(chosen)


try:
    main()
except SystemExit:
    raise
except Exception as error:
    fail("%s: %s" % (type(error).__name__, error))
