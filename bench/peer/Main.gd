extends Spatial
# A scene comparable to a blocktown stage: as many meshes and triangles as the stage draws (given
# on the command line after "--": meshes=N triangles=T msaa=0|2|4), lying on a ground in rows, seen
# from above and behind like the game's camera, lit by one sun casting shadows. Prints the mean
# and median frame time of the timed frames, then quits.

var meshes = 1077
var triangles = 309276
var msaa = 4
var warmup = 60
var timed = 240
var times = []
var last = 0
var drawn_triangles = 0


func _ready():
	for arg in OS.get_cmdline_args():
		var parts = arg.split("=")
		if parts.size() != 2:
			continue
		if parts[0] == "meshes":
			meshes = int(parts[1])
		elif parts[0] == "triangles":
			triangles = int(parts[1])
		elif parts[0] == "msaa":
			msaa = int(parts[1])
		elif parts[0] == "frames":
			timed = int(parts[1])
	Engine.target_fps = 0
	var modes = {0: Viewport.MSAA_DISABLED, 2: Viewport.MSAA_2X, 4: Viewport.MSAA_4X}
	get_viewport().msaa = modes.get(msaa, Viewport.MSAA_4X)

	# One box mesh, subdivided so the boxes together carry about the stage's triangles.
	var box = CubeMesh.new()
	box.size = Vector3(0.5, 0.5, 0.5)
	var per_mesh = max(12, triangles / max(meshes, 1))
	var n = 0
	while 12 * (n + 2) * (n + 2) <= per_mesh:
		n += 1
	box.subdivide_width = n
	box.subdivide_height = n
	box.subdivide_depth = n
	var box_triangles = box.get_faces().size() / 3
	var material = SpatialMaterial.new()
	material.albedo_color = Color(0.85, 0.62, 0.45)
	box.material = material

	var ground = MeshInstance.new()
	var plane = PlaneMesh.new()
	plane.size = Vector2(90, 100)
	var ground_material = SpatialMaterial.new()
	ground_material.albedo_color = Color(0.55, 0.78, 0.45)
	plane.material = ground_material
	ground.mesh = plane
	add_child(ground)

	var columns = 24
	for i in range(meshes):
		var m = MeshInstance.new()
		m.mesh = box
		var x = (i % columns - columns / 2) * 0.55
		var z = (i / columns) * 0.55 - 6.0
		m.translation = Vector3(x, 0.25 + 0.3 * (i % 3), z)
		m.rotation_degrees = Vector3(0, (i * 37) % 90, 0)
		add_child(m)
	drawn_triangles = meshes * box_triangles + 2

	var sun = DirectionalLight.new()
	sun.shadow_enabled = true
	sun.directional_shadow_mode = DirectionalLight.SHADOW_ORTHOGONAL
	sun.directional_shadow_max_distance = 44.0
	sun.light_energy = 0.85
	add_child(sun)
	sun.look_at_from_position(Vector3.ZERO, Vector3(0.55, -1.0, 0.38), Vector3.UP)

	var environment = Environment.new()
	environment.background_mode = Environment.BG_COLOR
	environment.background_color = Color(0.98, 0.93, 0.87)
	environment.ambient_light_color = Color(0.8, 0.87, 1.0)
	environment.ambient_light_energy = 0.38
	var world_environment = WorldEnvironment.new()
	world_environment.environment = environment
	add_child(world_environment)

	var camera = Camera.new()
	camera.fov = 50.0
	camera.far = 300.0
	add_child(camera)
	camera.look_at_from_position(Vector3(0, 11, -12), Vector3(0, 0, 4), Vector3.UP)
	camera.current = true


func _process(_delta):
	var now = OS.get_ticks_usec()
	if last != 0 and warmup <= 0:
		times.append((now - last) / 1000.0)
	last = now
	warmup -= 1
	if times.size() >= timed:
		var sorted = times.duplicate()
		sorted.sort()
		var sum = 0.0
		for t in times:
			sum += t
		print("peer meshes=%d triangles=%d msaa=%d frames=%d mean_ms=%.2f median_ms=%.2f" % [
			meshes, drawn_triangles, msaa, times.size(), sum / times.size(), sorted[sorted.size() / 2]])
		get_tree().quit()
