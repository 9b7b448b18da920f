// Ends an expansion of the module tables: removes the row macros the expansion defined.
// (No include guard: included after every expansion.)
#undef ELEC_MODULE
#undef ELEC_SCALAR
#undef ELEC_FIXED
#undef ELEC_DYN
#undef ELEC_STORE
#undef ELEC_ALIAS
#undef ELEC_END
