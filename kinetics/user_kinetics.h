/* The user rate library's interface: a shared library "user_kinetics.so" placed beside the
   program exports these two C routines. The engine calls USER_KINETICS for every kinetic
   reaction of rate-law type 4 and takes argument 30 as the reaction's rate (gram-moles per
   hour) and argument 31 back as the time step (hours).

   All arguments are passed by address except NAMELEN, the length of each name (16), passed by
   value directly after the names. Per-term lists hold 20 entries; entries beyond NTERMS are 0,
   names blank (not NUL-terminated). A library may also export USER_KINETICS_ABI returning
   USER_KINETICS_ABI_VERSION; a library reporting another number is not used, one without it is
   taken as built for this interface. */
#ifndef ELEC_USER_KINETICS_H
#define ELEC_USER_KINETICS_H

#define USER_KINETICS_ABI_VERSION 1
#define USER_KINETICS_TERMS 20
#define USER_KINETICS_NAMELEN 16

#ifdef __cplusplus
extern "C" {
#endif

typedef void user_kinetics_fn(
    const double* TC,      /*  1 temperature, degrees Celsius */
    const double* PATM,    /*  2 pressure, atm */
    const double* PH,      /*  3 pH */
    const int* K,          /*  4 kinetic reaction number */
    const int* NTERMS,     /*  5 terms passed */
    const char* NAMES,     /*  6 20 species names of 16 characters */
    int NAMELEN,           /*  7 16, by value */
    const double* KEQ,     /*  8 equilibrium constant, 0 when the model has none */
    const int* IAQ,        /*  9 class markers of each term's species (> 0: member) */
    const int* IION,       /* 10 */
    const int* ISOL,       /* 11 */
    const int* IVAP,       /* 12 */
    const int* IDOT,       /* 13 */
    const int* IPPT,       /* 14 */
    const double* COEF,    /* 15 stoichiometric coefficients, reactants negative */
    const double* LNX,     /* 16 logarithmic-amount values */
    const double* LNG,     /* 17 logarithmic activity-coefficient values (0 for solids) */
    const double* XORG,    /* 18 second-liquid mole fractions, else 0 */
    const double* LINK29,  /* 19 second linked variable, else 0 */
    const double* LIQMOL,  /* 20 moles of liquid */
    const double* SOLMOL,  /* 21 moles of solids */
    const double* VAPMOL,  /* 22 moles of vapour */
    const double* TOTO,    /* 23 moles of second liquid */
    const double* VOLLIQ,  /* 24 liquid volume, litres */
    const double* VOLSOL,  /* 25 solid volume, litres */
    const double* VOLVAP,  /* 26 vapour volume */
    const double* DIFF,    /* 27 diffusivity of each term's species */
    const double* VISABS,  /* 28 absolute viscosity of the liquid */
    const double* VISGAS,  /* 29 viscosity of the gas mixture */
    double* RATE,          /* 30 out: the rate, gram-moles per hour */
    double* TSTEP);        /* 31 in and out: the time step, hours */

user_kinetics_fn USER_KINETICS;
int USER_KINETICS_ABI(void);

#ifdef __cplusplus
}
#endif

#endif
