extends Spatial
# A scene comparable to a blocktown stage: as many meshes and triangles as the stage draws (given
# on the command line after "--": meshes=N triangles=T msaa=0|2|4), lying on a ground in rows, seen
# from above and behind like the game's camera, lit by one sun casting shadows. Prints the mean
# and median frame time of the timed frames (and with screenshot=FILE.png saves the last), then
# quits.

var meshes = 1077
var triangles = 309276
var msaa = 4
var warmup = 60
var timed = 240
var times = []
var last = 0
var drawn_triangles = 0
var screenshot = ""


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
		elif parts[0] == "screenshot":
			screenshot = parts[1]
	Engine.target_fps = 0
	var modes = {0: Viewport.MSAA_DISABLED, 2: Viewport.MSAA_2X, 4: Viewport.MSAA_4X}
	get_viewport().msaa = modes.get(msaa, Viewport.MSAA_4X)

	# Boxes subdivided to carry the stage's triangles: CubeMesh with s subdivisions has 12 (s + 1)^2
	# triangles; the first `finer` boxes get one step more, so the total comes out right.
	var per_mesh = max(12.0, float(triangles) / max(meshes, 1))
	var steps = max(1, int(floor(sqrt(per_mesh / 12.0))))
	var coarse_triangles = 12 * steps * steps
	var fine_triangles = 12 * (steps + 1) * (steps + 1)
	var finer = clamp(int(round((triangles - meshes * coarse_triangles) / float(fine_triangles - coarse_triangles))), 0, meshes)
	var material = SpatialMaterial.new()
	material.albedo_color = Color(0.85, 0.62, 0.45)
	var coarse = CubeMesh.new()
	var fine = CubeMesh.new()
	for pair in [[coarse, steps - 1], [fine, steps]]:
		pair[0].size = Vector3(1.0, 1.0, 1.0)
		pair[0].subdivide_width = pair[1]
		pair[0].subdivide_height = pair[1]
		pair[0].subdivide_depth = pair[1]
		pair[0].material = material

	var ground = MeshInstance.new()
	var plane = PlaneMesh.new()
	plane.size = Vector2(90, 100)
	var ground_material = SpatialMaterial.new()
	ground_material.albedo_color = Color(0.55, 0.78, 0.45)
	plane.material = ground_material
	ground.mesh = plane
	add_child(ground)

	# Spread over a town-sized ground, so the camera sees about as much of them as it sees of the
	# town.
	var columns = int(ceil(sqrt(meshes)))
	var spacing = 88.0 / columns
	for i in range(meshes):
		var m = MeshInstance.new()
		m.mesh = fine if i < finer else coarse
		var x = (i % columns) * spacing - 44.0 + 10.0
		var z = (i / columns) * spacing - 44.0 + 8.0
		var height = 0.6 + 0.5 * (i % 4)
		m.scale = Vector3(1.2, height, 1.2)
		m.translation = Vector3(x, height * 0.5, z)
		m.rotation_degrees = Vector3(0, (i * 37) % 90, 0)
		add_child(m)
	drawn_triangles = finer * (fine.get_faces().size() / 3) + (meshes - finer) * (coarse.get_faces().size() / 3) + 2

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
	camera.look_at_from_position(Vector3(0, 13, -22), Vector3(0, 0, -6), Vector3.UP)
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
		if screenshot != "":
			var image = get_viewport().get_texture().get_data()
			image.flip_y()
			image.save_png(screenshot)
		get_tree().quit()
