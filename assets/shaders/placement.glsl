// Where a mesh vertex goes in the world (the vertex stages of meshes and of
// the shadow map): by its instance's model matrix, or, in a merged model
// (u_BonesPerInstance > 0), by the matrix of the part it belongs to. Those
// come instance after instance in u_Bones, three rows each (the fourth row
// of a placement is always 0 0 0 1). MAX_BONES is defined by the renderer.
layout(location = 4) in mat4 a_Model;  // locations 4..7
layout(location = 11) in float a_Bone;

uniform int u_BonesPerInstance;
uniform vec4 u_Bones[MAX_BONES * 3];

mat4 ModelMatrix() {
    if (u_BonesPerInstance == 0) return a_Model;
    int b = (gl_InstanceID * u_BonesPerInstance + int(a_Bone + 0.5)) * 3;
    return transpose(mat4(u_Bones[b], u_Bones[b + 1], u_Bones[b + 2], vec4(0.0, 0.0, 0.0, 1.0)));
}
