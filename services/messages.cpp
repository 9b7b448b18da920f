/*
 * Turns numeric message codes into text and sends it to output units, to the message lists in
 * CGEN56, or to both. ERRPRS and BLERRP share one template expander but not their tables or
 * buffers: the first formats into the shared MSGBUF record, the second into a private buffer. Both
 * raise counters in CSERVS, which also holds the switches that choose the outputs, so a call's
 * effect depends on the mode set before it. LINBUF is scratch space filled just before a stream
 * writer is called. The buffers are global and later messages rewrite them, so read a result
 * before reporting again.
 */
#include "services/messages.hpp"

#include <algorithm>
#include <array>
#include <charconv>
#include <limits>

#include "base/format.hpp"
#include "base/runtime.hpp"
#include "base/units.hpp"
#include "data/records.hpp"
#include "services/streams.hpp"

namespace elec {

namespace {

// One block message. BLERRP takes the kind from the flag and not from the wording of the text,
// whereas collect, on the ERRPRS side, searches the text for the word. Changing the wording here
// therefore does not change how a message is counted.
struct BlockText {
  // True moves the message from the error count to the warning count, and from the error list to
  // the warning list. False is also what the entries without a text carry, so they count as
  // errors.
  bool warning;
  // Templates in print order, one per output line. They point at string literals, so nothing is
  // owned or freed here. An empty vector marks a code without a text: such a code is still
  // counted, but it gets no list text and is not sent to BOUWRITER.
  std::vector<const char*> lines;
};

// Message texts by code. Fields in braces are filled by expand_message_line.
const std::array<std::vector<const char*>, 68> kErrprsText = {{
    /* 0 */ {},
    /* 1 */ {" *** WARNING: THE SYSTEM HAS BEEN FOUND TO BE ALL VAPOR."},
    /* 2 */ {" *** WARNING: VAPOR PHASE ELIMINATED DURING MULTIPLE CASE RUN.", "              IT WILL NOT BE RESTORED IN SUCCEEDING CASES."},
    /* 3 */ {" *** WARNING:{I1:I3} VARIABLES HAVE BEEN ELIMINATED AND{I2:I3} EQUATIONS.", "              IF YOU HAVE ION EXCHANGE EQUILIBRIA, CHECK FOR", "              EXISTENCE OF THE TIE COMPONENT."},
    /* 4 */ {" *** WARNING: THE MOLALITIES OF AQUEOUS MOLECULES IN SOLUTION", "              SUM TO {R1:G7.2}.  THE RESULTS MAY BE IN ERROR."},
    /* 5 */ {" *** WARNING: THE IONIC STRENGTH OF THE AQUEOUS PHASE IS{R1:1PG12.6}.", "              THE RESULTS MAY BE IN ERROR."},
    /* 6 */ {" *** ERROR: INPUT FILE MUST HAVE END CARD."},
    /* 7 */ {" *** WARNING: NUMBER OF ITERATIONS EXCEEDS{I1:I3}."},
    /* 8 */ {" *** ERROR: EQUILIBRIUM COMPUTATION FAILED TO CONVERGE.", "            EXECUTION WILL BE TERMINATED."},
    /* 9 */ {" *** ERROR: EQUILIBRIUM COMPUTATION FAILED TO CONVERGE."},
    /* 10 */ {" *** WARNING: UNABLE TO CONVERGE - WILL NOW RETRY."},
    /* 11 */ {" *** ERROR: UNABLE TO CONVERGE - RETRY IS NOT AVAILABLE IN", "            MULTIPLE CASE RUNS."},
    /* 12 */ {" *** ERROR: NUMBER OF ITERATIONS FOR REGRESSION POINT{I1:I4}", "              EXCEEDS{I2:I3}."},
    /* 13 */ {" *** ERROR: AN ILLEGAL PREV DESIGNATION HAS BEEN FOUND IN THE INPUT:", "              {T1:A64}"},
    /* 14 */ {" *** ERROR: THE SPECIES {T1:A16} DOES NOT APPEAR TO HAVE AN IDENTIFIABLE", "              EXCHANGE MEDIUM.  PLEASE CHECK."},
    /* 15 */ {" *** ERROR: THE QUANTITY OF H2O SPECIFIED FOR NONAQUEOUS PHASES", "            (VAPOR AND 2ND LIQUID) EXCEEDS THE TOTAL H2O INFLOW.", "            PLEASE CHECK YOUR INPUT VALUES AND UNITS."},
    /* 16 */ {" *** ERROR: ILLEGAL INPUT UNITS HAVE BEEN DESIGNATED FOR {T1:A12}"},
    /* 17 */ {" *** WARNING: CRITICAL VOLUME WAS NOT ENTERED FOR {T1:A16}", "              THE ORGANIC DENSITY COULD BE IN ERROR."},
    /* 18 */ {" *** WARNING: CRITICAL TEMPERATURE WAS NOT ENTERED FOR {T1:A16}", "              THE ORGANIC DENSITY COULD BE IN ERROR."},
    /* 19 */ {" *** WARNING: CRITICAL PRESSURE WAS NOT ENTERED FOR {T1:A16}", "              THE ORGANIC DENSITY COULD BE IN ERROR."},
    /* 20 */ {" **  WARNING: CRITICAL TEMPERATURES AND/OR PRESSURES ARE MISSING.", "              SINCE THEY ARE NEEDED TO COMPUTE THE VAPOR PHASE", "              COMPRESSIBILITY FACTOR, THE VAPOR PHASE WILL BE ", "              ASSUMED TO BE IDEAL (I.E., Z=1.0)"},
    /* 21 */ {" *** WARNING:  THE NATURAL LOG OF THE K-VALUE: {T1:A16}", "               IS {R1:1PG10.4} AT THE INITIALIZATION TEMPERATURE.", "               PROBLEMS COULD OCCUR IN THE INITIALIZATION."},
    /* 22 */ {" *** ERROR: THE PREV DESIGNATION IS NOT ALLOWED IN A LINE CONTAINING", "            INCREMENT/REPEAT ENTRIES:", "             {T1:A64}"},
    /* 23 */ {" *** ERROR:{I1:I3} ATTEMPTS HAVE BEEN MADE TO INCLUDE/EXCLUDE THE PROPER", "      PRECIPITATES WITHOUT SUCCESS."},
    /* 24 */ {" *** ERROR: THE NUMBER OF UNKNOWNS ({I1:I3}) IS NOT EQUAL TO THE NUMBER", "            OF EQUATIONS ({I2:I3})."},
    /* 25 */ {" *** ERROR: A MATERIAL BALANCE CODE NOT PRESENT IN INFLOWS.", "            MATERIAL CODE: {I1:I4}"},
    /* 26 */ {" *** ERROR: A STREAM HAS BEEN ENCOUNTERED FOR WHICH THE LIQUID", "            SPECIES CANNOT BE REDISTRIBUTED TO INFLOWS,", "            UNABLE TO RESOLVE MATERIAL CODE={I1:I5}"},
    /* 27 */ {" ***  WARNING:  A SINGULAR MATRIX HAS OCCURRED."},
    /* 28 */ {" *** ERROR:  THE SENSITIVITY MATRIX IS A NULL MATRIX.  SENSITIVITIES ", "             WILL NOT BE COMPUTED."},
    /* 29 */ {" *** ERROR: THE INITIALIZER HAS FOUND{I1:I3} SPECIES WHICH MUST BE PERMUTED.", "            THIS WOULD REQUIRE EXCESSIVE COMPUTER TIME.  PLEASE GUESS AT", "            LEAST{I2:I2} AQUEOUS SOLUTION SPECIES (-ION OR -AQ)."},
    /* 30 */ {" *** ERROR: DURING INITIALIZATION A PROBLEM WAS ENCOUNTERED ASSIGNING", "            VARIABLES TO EQUATIONS.  PLEASE CHECK FOR DEPENDENT", "            EQUILIBRIUM EQUATIONS."},
    /* 31 */ {" *** ERROR: THE INITIALIZER HAS STOPPED DUE TO AN UNIDENTIFIED ERROR.", "            THE INITIALIZATION TERMINATION CODE IS{I1:I3}."},
    /* 32 */ {" *** ERROR: THE EQUILIBRIUM COMPUTATION IS NOT CONVERGING.  CHECK THE", "            KORA VARIABLE VALUES."},
    /* 33 */ {" *** WARNING: THE CALCULATION CONVERGED WITH AN EXTRAPOLATION", "              FOR THE VAPOR PHASE FUGACITY ROOTS"},
    /* 34 */ {" *** ERROR: UNABLE TO CONVERGE, EXCEEDED MAXIMUM NUMBER OF TRIES"},
    /* 35 */ {" *** ERROR: IT IS NOT POSSIBLE TO BALANCE THE LABORATORY ANALYSIS WITH", "            THE SPECIFIED CRITERIA."},
    /* 36 */ {" *** ERROR: THE INITIAL VALUE OF THE FOLLOWING PARAMETER IS OUTSIDE", "            THE MINIMUM/MAXIMUM BOUNDS."},
    /* 37 */ {" *** WARNING: THE CALCULATION CONVERGED WITH AN EXTRAPOLATION", "              FOR THE LIQUID PHASE FUGACITY ROOTS"},
    /* 38 */ {" *** ERROR: THE SPECIFIED DBS FILE WAS NOT FOUND.", "            {T1:A65}"},
    /* 39 */ {" *** ERROR: Unable to open input files"},
    /* 40 */ {" *** ERROR: VAPOR, ORGANIC LIQUID AND SOLID SPECIES REQUIRE CORRESPONDING", "            INFLOWS.  YOUR MODEL SHOULD INCLUDE THE INFLOW {T1:A16}"},
    /* 41 */ {" *** WARNING: THE MOLECULAR WEIGHT FOR THE SPECIES IS ", "              NOT CORRECT: {T1:A16}"},
    /* 42 */ {" *** ERROR: CHEMISTRY MODEL {T2:A8} HAS AN", " *** ERROR: INFLOW SPECIES NOT IN THE MASTER MODEL: {T1:A16}"},
    /* 43 */ {" *** ERROR: CHEMISTRY MODEL {T2:A8} HAS A", " *** ERROR: SPECIES NOT IN THE MASTER MODEL: {T1:A16}"},
    /* 44 */ {" *** ERROR: CHEMISTRY MODEL {T2:A8} HAS A", " *** ERROR: SOLID SPECIES NOT IN THE MASTER MODEL: {T1:A16}"},
    /* 45 */ {" *** ERROR: CHEMISTRY MODEL: {T2:A8}", " *** ERROR: INFLOW SPECIES MISSING IN SUBORDINATE MODEL: {T1:A16}"},
    /* 46 */ {" *** ERROR: CHEMISTRY MODEL GENERATED WITH OLDER VERSION:{R1:F6.2}", " *** ERROR: MODEL NEEDS TO BE GENERATED WITH CURRENT VERSION"},
    /* 47 */ {},
    /* 48 */ {},
    /* 49 */ {"Error: The specified DBS file ({T1:T}) was created with a newer", "       version of the databanks ({R2:F4.1} ).  This reader is:{R1:F4.1}"},
    /* 50 */ {"Error: The specified DBS file ({T1:T}) was created with a newer", "       version of the generator ({R2:F4.1} ).  This version is:{R1:F4.1}"},
    /* 51 */ {"Error: Cannot read DBS file, check version numbers"},
    /* 52 */ {"WARNING: The mole fraction of {T1:T} in the feed is less", "than {R1:G13.6}, it is being set to 0.0"},
    /* 53 */ {"Error: This Fix/Free calculation cannot not converge to", "       the specified value. It may due to an infeasible", "       specification"},
    /* 54 */ {},
    /* 55 */ {"WARNING: Thermal Conductivity using MSE databank is", "         unavailable for older dbs versions"},
    /* 56 */ {},
    /* 57 */ {},
    /* 58 */ {},
    /* 59 */ {},
    /* 60 */ {"**ERROR: ALTERNATIVE INITIALIZATION FAILURE: GIBBS MINIMIZATION"},
    /* 61 */ {" *** ERROR: FIRST LIQUID DENSITY IS NEGATIVE | {T1:A40}"},
    /* 62 */ {" *** ERROR: SECOND LIQUID DENSITY IS NEGATIVE | {T1:A40}"},
    /* 63 */ {" *** ERROR: FINAL ISOTHERMAL PH VALIDATION CALCULATION FAILED", "            TO REACH TARGET PH VALUE. ABSOLUTE DIFFERENCE GREATER", "            THAT 0.1"},
    /* 64 */ {" *** ERROR: FINAL ISOTHERMAL PH VALIDATION CALCULATION FAILED", "            TO REACH TARGET PH VALUE. ABSOLUTE DIFFERENCE GREATER", "            THAT 0.01"},
    /* 65 */ {"WARNING: PRE-SCALING TENDENCIES WERE CALCULATED AT DIFFERENT T&P   ", "         (TEMPERATURE:{R1:1PG12.6}K & PRESSURE:{R2:1PG12.6}ATM.)", "         THAN THE FINAL SCALING TENDENCIES."},
    /* 66 */ {" *** ERROR: For a fix volume and free pressure case, the liquid volume is", "            larger then the desired volume, no amount of pressure will", "            get to this volume"},
    /* 67 */ {" *** WARNING: Alkalinity calculation failed to converge"},
}};
// Block messages indexed directly by code, so the position of an entry is its code: inserting or
// removing one in the middle would shift the codes after it. The size 187 gives codes 0 to 186,
// and the range checks in BLERRP and blerrp_is_warning repeat the upper bound, so all three must
// change together. Fields N1 and N2 are the two names passed by the caller. A text may have at
// most 19 lines, because g_blkbuf has 20 and leaves its first one blank; the longest texts, codes
// 103 and 104, have ten.
const std::array<BlockText, 187> kBlerrpText = {{
    /* 0 */ {false, {}},
    /* 1 */ {false, {" *** ERROR: The equilibrium computation did not converge", "            Stream Name: {N1:K16A16}"}},
    /* 2 */ {false, {" *** ERROR: The equilibrium computation did not converge", "            Block Name: {N1:K32A32}", "            Stream Name: {N2:K16A16}"}},
    /* 3 */ {false, {" *** ERROR: The equilibrium computation did not converge.", "            Equilibrium Function{I1:I3}:", "            {N1:K60A60}"}},
    /* 4 */ {false, {" *** ERROR: The recycle stream computation for the stream: ", "            {N1:A16}", "            did not converge in the maximum iterations of{I1:I4}"}},
    /* 5 */ {false, {" *** ERROR: The equilibrium computation did not converge in the", "            activated sludge slurry reactor{I1:I3}", "            Block Name: {N1:K32A32}"}},
    /* 6 */ {false, {" *** ERROR: The activated sludge recycle stream computation did not", "            converge in the maximum iterations of{I1:I4}", "            Block Name: {N1:K32A32}"}},
    /* 7 */ {false, {" *** ERROR: An all solid stream has been specified with no solids in", "            the chemistry model.", "            Stream Name: {N1:K16A16}"}},
    /* 8 */ {false, {" *** ERROR: The controller did not converge in the maximum iterations", "            of{I1:I4}.", "            Block Name: {N1:A32}"}},
    /* 9 */ {false, {" ** WARNING: A controller did not converge in the maximum iterations but", "             the simulation was allowed to continue.  When the execution", "             was completed the controller was still unconverged.", "             Block Name: {N1:A32}"}},
    /* 10 */ {false, {" ** WARNING: A tear stream did not converge in the maximum iterations but", "             the simulation was allowed to continue.  When the execution", "             was completed the tear stream was still unconverged.", "             Stream Name: {N1:A16}"}},
    /* 11 */ {false, {" *** ERROR: The stream specified for varying in the neutralizer does", "            not exist.", "            Block Name: {N1:K32A32}"}},
    /* 12 */ {false, {" *** ERROR: The stream specified to be varied has a", "            zero flow.", "            Block Name: {N1:K32A32}", "            Stream Name: {N2:K16A16}"}},
    /* 13 */ {false, {" *** ERROR: The stream specified for varying in the precipitator does", "            not exist.", "            Block Name: {N1:K32A32}"}},
    /* 14 */ {false, {" *** ERROR: The stream specified for varying in the precipitator has a ", "            zero flow.", "            Block Name: {N1:K32A32}", "            Stream Name: {N2:K16A16}"}},
    /* 15 */ {false, {" *** ERROR: Purity specification name not found in species list:", "              {N1:K16A16}", "            Block Name: {N2:K32A32}"}},
    /* 16 */ {false, {" *** ERROR: A column inlet stream which has been specified as all vapor", "            was found to contain liquid.", "            Block Name: {N1:K32A32}", "            Stream Name: {N2:K16A16}"}},
    /* 17 */ {false, {" *** ERROR: The precipitator has failed to converge after{I1:I3} iterations.", "            An impossible case may have been specified.", "            Block Name: {N1:K32A32}"}},
    /* 18 */ {false, {" *** ERROR: The separator block must have a stream identified as liquid.", "            Block Name: {N1:K32A32}"}},
    /* 19 */ {false, {" *** ERROR: An input line has an unrecognizable name:", "            {N1:K16A16}{R1:E13.5}"}},
    /* 20 */ {false, {" *** ERROR: There is an apparent recycle for which a tear stream has", "            not been specified."}},
    /* 21 */ {false, {" *** ERROR: An illegal temperature option was specified in the csplit", "            block.", "            Block Name: {N1:K32A32}"}},
    /* 22 */ {false, {" *** ERROR: A controller specification stream does not exist.", "            Block Name: {N1:K32A32}", "            Stream Name: {N2:K16A16}"}},
    /* 23 */ {false, {" *** ERROR: A controller parameter unit does not exist.", "            Block Name: {N1:K32A32}", "            Parameter Unit Name: {N2:K32A32}"}},
    /* 24 */ {false, {" *** ERROR: Two blocks with duplicate names were entered.", "            Block Name: {N1:K32A32}"}},
    /* 25 */ {false, {" *** ERROR: An unidentifiable block type has been specified.", "            Block Type: {N1:K16A16}", "            Block Name: {N2:K32A32}"}},
    /* 26 */ {false, {" *** ERROR: An unidentifiable control parameter has been specified.", "            Block Name: {N1:K16A32}", "            Parameter Unit Name: {N2:K32A32}"}},
    /* 27 */ {false, {" *** ERROR: An unidentified block has been specified in the block order.", "            Block Name: {N1:K32A32}"}},
    /* 28 */ {false, {" *** ERROR: A feed forward input specification does not exist.", "            Block Name: {N1:K32A32}", "            Input Specification Name: {N2:K32A32}"}},
    /* 29 */ {false, {" *** ERROR: A feed forward output unit does not exist.", "            Block Name: {N1:K32A32}", "            Output Unit Name: {N2:K32A32}"}},
    /* 30 */ {false, {" *** ERROR: The maximum number of control blocks ({I1:I3}) has been", "            exceeded."}},
    /* 31 */ {false, {" *** ERROR: An inlet stream has been specified with no species flows.", "            Stream Name: {N1:K16A16}"}},
    /* 32 */ {false, {" *** ERROR: A stream appears as both inlet and outlet for a block:", "            Block Name: {N1:K32A32}", "            Stream Name: {N2:K16A16}"}},
    /* 33 */ {false, {" *** ERROR: A stream appears as an inlet{I1:I3} times for a block:", "            Block Name: {N1:K32A32}", "            Stream Name: {N2:K16A16}"}},
    /* 34 */ {false, {" *** ERROR: A stream appears as an outlet{I1:I3} times for a block:", "            Block Name: {N1:K32A32}", "            Stream Name: {N2:K16A16}"}},
    /* 35 */ {false, {" *** ERROR: A stream appears as an inlet to{I1:I3} blocks:", "            Stream Name: {N1:K16A16}"}},
    /* 36 */ {false, {" *** ERROR: A stream appears as an outlet to{I1:I3} blocks:", "            Stream Name: {N1:K16A16}"}},
    /* 37 */ {false, {" *** ERROR: An input line has an unrecognizable keyword:", "            {N1:K12A12}"}},
    /* 38 */ {false, {" *** ERROR: The controller did not converge due to a limit in precision.", "            Block Name: {N1:A32}"}},
    /* 39 */ {false, {" ** WARNING: A controller did not converge due to a limit in precision,", "             but the simulation was allowed to continue.  When the", "             execution was completed the controller was still unconverged.", "             Block Name: {N1:A32}"}},
    /* 40 */ {false, {" *** ERROR: The run was aborted at user request ", "            The run did not converge"}},
    /* 41 */ {false, {" *** ERROR: The crystallizer has failed to converge after{I1:I3} iterations.", "            An impossible case may have been specified.", "            Block Name: {N1:K32A32}"}},
    /* 42 */ {false, {" *** ERROR: The crystallizer has failed to converge after{I1:I3} iterations.", "            A search of the temperature range has been made.  an impossible", "            case may have been specified.", "            Block Name: {N1:K32A32}"}},
    /* 43 */ {false, {" *** ERROR: The maximum number of species ({I1:I3}) has been exceeded."}},
    /* 44 */ {false, {" *** ERROR: The maximum number of inflows ({I1:I3}) has been exceeded."}},
    /* 45 */ {false, {" *** ERROR: The maximum number of blocks ({I1:I3}) has been exceeded."}},
    /* 46 */ {false, {" *** ERROR: The maximum number of streams ({I1:I3}) has been exceeded."}},
    /* 47 */ {false, {" *** ERROR: The maximum number of tear streams ({I1:I3}) has been exceeded."}},
    /* 48 */ {true, {" *** WARNING: The bioreactor was unable to achieve a dissolved oxygen", "              concentration of {R1:1PG13.5}.  The maximum achievable", "              concentration is approximately {R2:1PG13.5}.  The air", "              stream will be left unchanged.", "              Block Name: {N1:A32}"}},
    /* 49 */ {true, {" ** WARNING: The dissolved oxygen concentration and oxygen transfer", "             coefficient were both specified for a bioreactor.  However,", "             since an air stream was not specified, the air flow cannot", "             be adjusted to achieve the dissolved oxygen concentration.", "             The dissolved oxygen specification will not be utilized.", "             Block Name: {N1:A32}"}},
    /* 50 */ {true, {" ** WARNING: A wastage flow has been specified for a bioreactor without", "             specifying a recycle rate.  The wastage specification will ", "             not be utilized.", "             Block Name: {N1:A32}"}},
    /* 51 */ {true, {" ** WARNING: An area has been specified for a clarifier,{R1:1PG12.4}", "             the area is unachievable.", "             Block Name: {N1:A32}"}},
    /* 52 */ {false, {" ** ERROR:  For a bioreactor, a recycle ratio has been specified, but", "            one more parameter is required. One of the following:", "               (1) Solids Retention Time", "               (2) Wastage Flow", "               (3) Clarifier Flux Curve and Area", "             Block Name: {N1:A32}"}},
    /* 53 */ {false, {" ** ERROR:  For a bioreactor, a wastage flow has been specified, but one more", "            other parameter is required. One of the following:", "               (1) Solids Retention Time", "               (2) Recycle Ratio", "               (3) Clarifier Flux Curve and Area", "             Block Name: {N1:A32}"}},
    /* 54 */ {false, {" ** ERROR:  For a bioreactor, two of the following parameters must", "            be specified:", "               (1) Solids Retention Time", "               (1) Wastage Flow", "               (2) Recycle Ratio", "               (3) Clarifier Flux Curve and Area", "             Block Name: {N1:A32}"}},
    /* 55 */ {true, {" ** WARNING: A bioreactor has been specified with a oxygen mass ", "             transfer coefficient of zero.  The dissolved oxygen ", "             concentration will be zero.", "             Block Name: {N1:A32}"}},
    /* 56 */ {false, {" ** ERROR: An equilibrium reactor has been specified using the reactor ", "           block.  Please return to process build and specify the ", "           reactor using the equilibrium reactor block.", "           Block Name: {N1:A32}"}},
    /* 57 */ {false, {" ** ERROR: The maximum number of {N1:A5}entries ({I1:I6}) has been exceeded."}},
    /* 58 */ {true, {" ** WARNING: A controller did not converge due to a limit in precision but", "             the simulation was allowed to continue.  When the execution", "             was completed the controller was still unconverged.", "             Block Name: {N1:A32}"}},
    /* 59 */ {true, {" ** WARNING: When the execution was completed the controller was still", "             unconverged.", "             Block Name: {N1:A32}"}},
    /* 60 */ {false, {" ** ERROR: The number of fixes must equal the number of frees in ", "           scratchpad functions."}},
    /* 61 */ {false, {" ** ERROR: An illegal scratchpad function has been specified:{I1:I5}"}},
    /* 62 */ {false, {" ** ERROR: An illegal variable name has been entered as a scratchpad", "           Fix Variable: {N1:A16}"}},
    /* 63 */ {false, {" ** ERROR: An illegal variable name has been entered as a scratchpad", "           Free Variable: {N1:A16}"}},
    /* 64 */ {false, {" *** ERROR: An inlet stream has been specified with SCM or SCF but", "            is not all vapor.", "            Stream Name: {N1:K16A16}"}},
    /* 65 */ {true, {" *** WARNING: Suspended solids are not allowed in the clarifier which is", "              a part of the bioreactor block with recycle.  If you wish to", "              include suspended solids, use a bioreactor block without", "              recycle followed by a clarifier block.  The recycle", "              stream will then be computed by the NUV convergence algorithm.", "              The suspended solids for this block will be set to zero.", "              Block Name: {N1:K32A32}"}},
    /* 66 */ {false, {" *** ERROR: The stream specified has no component flows", "            Stream Name: {N1:K16A16}"}},
    /* 67 */ {false, {" *** ERROR: The stream specified has volumetric units for total flow,", "            but the value is unspecified.", "            Stream Name: {N1:K16A16}"}},
    /* 68 */ {false, {" *** ERROR: The maximum number of sensitivity blocks ({I1:I2}) has been", "            exceeded."}},
    /* 69 */ {false, {" *** ERROR: The maximum number of monitored values ({I1:I2}) in a", "            sensitivity block has been exceeded.", "            Block Name: {N1:A32}"}},
    /* 70 */ {false, {" *** ERROR: The maximum number of sensitivity parameters ({I1:I2}) in a", "            sensitivity block has been exceeded.", "            Block Name: {N1:A32}"}},
    /* 71 */ {false, {" *** ERROR: The data storage for block: {N1:A32}", "            is {I2:I4}, but the maximum number of {I1:I4}", "            has been exceeded."}},
    /* 72 */ {false, {" *** ERROR: The clarifier block requires an effluent stream.", "            Block Name: {N1:K32A32}"}},
    /* 73 */ {false, {" *** ERROR: The clarifier block has insufficient liquid flow", "            ({R1:1PG11.4} m3/hr) and/or excessive solids flow", "            ({R2:1PG11.4} m3/hr) to operate at the specified recycle", "            rate and suspended solids.", "            Block Name: {N1:K32A32}"}},
    /* 74 */ {false, {" *** ERROR: The controller did not converge because the minimum and", "            maximum values of the control parameter did not result in", "            measured values which bracket the set point.", "            Block Name: {N1:A32}"}},
    /* 75 */ {false, {" *** ERROR: The separator suspended, entrained and dissolved specifications", "            have resulted in an impossible case.  They have all been set to", "            zero.", "            Block Name: {N1:A32}"}},
    /* 76 */ {false, {" *** ERROR: The temperatures specified for the heat exchanger are incorrect.", "            Both streams are being heated.", "            Block Name: {N1:A32}"}},
    /* 77 */ {false, {" *** ERROR: The temperatures specified for the heat exchanger are incorrect.", "            Both streams are being cooled.", "            Block Name: {N1:A32}"}},
    /* 78 */ {true, {" *** WARNING: The specified or computed temperature of the heat exchanger", "              is lower than the minimum allowed. The temperature will be ", "              set to the minimum ({R1:F7.2} deg C).", "              Block Name: {N1:A32}"}},
    /* 79 */ {true, {" *** WARNING: The specified or computed temperature of the heat exchanger", "              is higher than the maximum allowed. The temperature will", "              be set to the maximum ({R1:F7.2} deg C).", "              Block Name: {N1:A32}"}},
    /* 80 */ {true, {" *** WARNING: The specified utility stream temperature of the heat exchanger", "              is lower than the minimum allowed. The Temperature will be", "              set to the minimum,{R1:F7.2} deg C.", "              Block Name: {N1:A32}"}},
    /* 81 */ {true, {" *** WARNING: The specified utility stream temperature of the heat exchanger", "              is higher than the maximum allowed. The temperature will be", "              set to the maximum,{R1:F7.2} deg C.", "              Block Name: {N1:A32}"}},
    /* 82 */ {true, {" *** WARNING: The hydraulic pressure differential specified for the ", "              membrane unit ({R1:F7.2} atm) combined with the feed stream", "              pressure ({R2:F7.2} atm) results in an impossible case.", "              The permeate pressure will be set equal to 1 atm.", "              Block Name: {N1:A32}"}},
    /* 83 */ {false, {" *** ERROR: The maximum number of solutes ({I1:I3}) in a membrane block ", "            has been exceeded.", "            Block Name: {N1:A32}"}},
    /* 84 */ {false, {" *** ERROR: At the specified conditions, the membrane does not restrict", "            the flow of water or solute. the permeability of the solute(s)", "            or water may be too high, the hydraulic pressure may be too high,", "            or the membrane area may be too high to perform a separation.", "            Block Name: {N1:A32}"}},
    /* 85 */ {false, {" *** ERROR: The maximum number of increments ({I1:I3}) in a membrane block ", "            has been exceeded.", "            Block Name: {N1:A32}"}},
    /* 86 */ {false, {" *** ERROR: An electrodialysis block must specify at least one cation ", "            and one anion for removal.", "            Block Name: {N1:A32}"}},
    /* 87 */ {false, {" *** ERROR: The maximum number of points ({I1:I3}) has been exceeded."}},
    /* 88 */ {false, {" *** ERROR: The utility inlet stream to an exchanger is the outlet stream", "            from another block.  This is illegal because you have specified", "            the exchanger block to compute the utility flow.  If the utility", "            flow is to be computed, the stream must be a process inlet stream.", "            Block Name: {N1:K32A32}", "            Stream Name: {N2:K16A16}"}},
    /* 89 */ {false, {" *** ERROR: The inlet stream to a manipulate block is the outlet stream", "            from another block.  The stream must be a process inlet stream.", "            Block Name: {N1:K32A32}", "            Stream Name: {N2:K16A16}"}},
    /* 90 */ {true, {" *** WARNING: The flowsheet is fragmented.  There are at least two independent", "              process flowsheets."}},
    /* 91 */ {true, {" *** WARNING: Disconnected stream - Stream Name: {N1:K16A16}"}},
    /* 92 */ {false, {" *** ERROR: A membrane block is under cation control, but no cation", "            permeabilities were specified.", "            Block Name: {N1:K32A32}"}},
    /* 93 */ {false, {" *** ERROR: A membrane block is under anion control, but no anion", "            permeabilities were specified.", "            Block Name: {N1:K32A32}"}},
    /* 94 */ {false, {" *** ERROR: Unable to find an inflow to match the combination of the ", "            species: {N1:K16A16} and {N2:K16A16}"}},
    /* 95 */ {false, {" *** ERROR: The required solids are not in the model", "            Block Name: {N1:K32A32}", "            Missing Solid Name: {N2:K16A16}"}},
    /* 96 */ {false, {" *** ERROR: The feed stream must be all vapor", "            Block Name: {N1:K32A32}", "            Stream Name: {N2:K16A16}"}},
    /* 97 */ {false, {" *** ERROR: The feed stream must only contain CaCl2 solid", "            Block Name: {N1:K32A32}", "            Solid Name: {N2:K16A16}"}},
    /* 98 */ {false, {" *** ERROR: Block did not converge", "            Block Name: {N1:K32A32}", "            Stream Name: {N2:K16A16}"}},
    /* 99 */ {false, {" *** ERROR: An electrodialysis block has a cation/anion", "            pair for which", "            no inflow combination is available- {N2:K32A32}", "            Block Name: {N1:K32A32}"}},
    /* 100 */ {true, {" *** WARNING: The outlet temperature of the heat exchanger process stream", "              ({R1:F7.2} deg C) is less than or equal to the outlet ", "              temperature of the utility stream ({R2:F7.2} deg C).  This is ", "              an illegal temperature approach or cross for cooling with", "              cocurrent geometry. The cross has been allowed and the", "              enthalpies and duty are consistent with the temperatures.", "              Block Name: {N1:K32A32}"}},
    /* 101 */ {true, {" *** WARNING: The outlet temperature of the heat exchanger process stream", "              ({R1:F7.2} deg C) is greater than or equal to the outlet ", "              temperature of the utility stream ({R2:F7.2} deg c).  This is ", "              an illegal temperature approach or cross for heating with", "              cocurrent geometry. The cross has been allowed and the", "              enthalpies and duty are consistent with the temperatures.", "              Block Name: {N1:K32A32}"}},
    /* 102 */ {true, {" *** WARNING: It is impossible to achieve the specified process stream", "              temperature ({R1:F7.2} deg C) with the specified utility", "              stream flow, cocurrent flow and specified minimum", "              temperature approach.  Since the utility stream flow", "              is specified, the process stream outlet temperature", "              will be adjusted to satisfy the temperature approach.", "              Block Name: {N1:K32A32}"}},
    /* 103 */ {false, {" *** ERROR: With the inlet process stream temperature ({R1:F7.2} deg C),", "            it is impossible to achieve any heating of the stream with", "            cocurrent geometry, the specified minimum temperature ", "            approach and the specified utility outlet temperature", "            ({R2:F7.2} deg C).  To correct the problem, you can increase", "            the utility outlet temperature or decrease the minimum", "            temperature approach or change flow geometry or choose the ", "            utility stream option in which the utility flow is specified ", "            and the temperature is computed.", "            Block Name: {N1:K32A32}"}},
    /* 104 */ {false, {" *** ERROR: With the inlet process stream temperature ({R1:F7.2} deg C),", "            it is impossible to achieve any cooling of the stream with", "            cocurrent geometry, the specified minimum temperature ", "            approach and the specified utility outlet temperature", "            ({R2:F7.2} deg C).  To correct the problem, you can decrease", "            the utility outlet temperature or decrease the minimum", "            temperature approach or change flow geometry or choose the ", "            utility stream option in which the utility flow is specified ", "            and the temperature is computed.", "            Block Name: {N1:K32A32}"}},
    /* 105 */ {true, {" *** WARNING: The bioreactor was unable to achieve a dissolved oxygen", "              concentration of {R1:1PG13.5}.  the minimum achievable", "              concentration (with no air flow) is greater than the", "              specification.  The air stream will be set to zero.", "              Block Name: {N1:A32}"}},
    /* 106 */ {false, {" *** ERROR: Polytropic compressor block outlet pressure less", "            then feed pressure, use isentropic method to ", "            model a turbine/expander.", "            Block Name: {N1:A32}"}},
    /* 107 */ {false, {" *** ERROR: The Calculations are not complete.", "            The Run has been Terminated by the User."}},
    /* 108 */ {false, {" *** ERROR: Purity specification name not found in material balance list:", "              {N1:K16A16}", "            Block Name: {N2:K32A32}"}},
    /* 109 */ {false, {" *** ERROR: Purity specification name not found in inflow list:", "              {N1:K16A16}", "            Block Name: {N2:K32A32}"}},
    /* 110 */ {false, {" *** ERROR: No temperature was found to satisfy the product specification.", "            Block Name: {N1:K32A32}"}},
    /* 111 */ {true, {" *** WARNING: The solid formation function in the crystallization block could ", "              result in multiple results.", "              Block Name: {N1:K32A32}"}},
    /* 112 */ {false, {" *** ERROR: No pressure was found to satisfy the product specification.", "            Block Name: {N1:K32A32}"}},
    /* 113 */ {false, {" *** ERROR: The minimum/maximum values entered for this block either were ", "            not complete or the maximum was less than the minimum.", "            Block Name: {N1:K32A32}"}},
    /* 114 */ {false, {" *** ERROR: The feed stream to an xcrystallizer block is the outlet stream", "            from another block.  Since the xcrystallizer option specified", "            computes the total flow of the feed stream, the feed stream", "            must be a process inlet stream.", "            Block Name: {N1:K32A32}", "            Stream Name: {N2:K16A16}"}},
    /* 115 */ {false, {" *** ERROR: The feed addition stream to an xcrystallizer block is the outlet", "            stream from another block.  Since the xcrystallizer option", "            specified computes the total flow of the feed addition stream,", "            the feed addition stream must be a process inlet stream.", "            Block Name: {N1:K32A32}", "            Stream Name: {N2:K16A16}"}},
    /* 116 */ {true, {" *** WARNING: No solid present in feed stream", "            Block Name: {N1:K32A32}"}},
    /* 117 */ {true, {" *** WARNING: No mass present in feed stream", "            Block Name: {N1:K32A32}"}},
    /* 118 */ {false, {" *** ERROR: Memory allocation error", "            Block Name: {N1:K32A32}"}},
    /* 119 */ {true, {" *** WARNING: No liquid present in feed stream", "            Block Name: {N1:K32A32}"}},
    /* 120 */ {false, {}},
    /* 121 */ {false, {}},
    /* 122 */ {false, {}},
    /* 123 */ {false, {" *** ERROR: UA(LMTD)-type or APPROACH-type exchanger was specified with", "            no utility stream.", "            Block Name: {N1:K32A32}"}},
    /* 124 */ {true, {" *** WARNING: In order to produce the specified process stream conditions,", "              an illegal temperature approach or cross has occurred.  The", "              cross has been allowed and the enthalpies and duty are", "              consistent with the stream temperatures.", "              Block Name: {N1:A32}"}},
    /* 125 */ {false, {" *** ERROR: UA(LMTD)-type or APPROACH-type exchanger was specified with", "            utility stream option to compute flow.  These types of", "            exchangers do not allow this option.", "            BLOCK NAME: {N1:K32A32}"}},
    /* 126 */ {true, {" *** WARNING: In a UA(LMTD)-type exchanger the approach is essentially", "              zero.  The specified ua value may be too high.  A new UA", "              has been computed based upon an approach of{R1:F7.4} deg C.", "              Block Name: {N1:K32A32}"}},
    /* 127 */ {true, {" *** WARNING: An isothermal equilibrium computation for the process stream of an", "              exchanger did not converge.  The outlet streams will be set equal ", "              to the inlets.", "              Block Name: {N1:K32A32}", "              Stream Name: {N2:K16A16}"}},
    /* 128 */ {true, {" *** WARNING: An adiabatic equilibrium computation for the process stream of an", "              exchanger did not converge.  The outlet streams will be set equal ", "              to the inlets.", "              Block Name: {N1:K32A32}", "              Stream Name: {N2:K16A16}"}},
    /* 129 */ {true, {" *** WARNING: An isothermal equilibrium computation for the utility stream of an", "              exchanger did not converge.  The outlet streams will be set equal ", "              to the inlets.", "              Block Name: {N1:K32A32}", "              Stream Name: {N2:K16A16}"}},
    /* 130 */ {true, {" *** WARNING: An adiabatic equilibrium computation for the utility stream of an", "              exchanger did not converge.  The outlet streams will be set equal ", "              to the inlets.", "              Block Name: {N1:K32A32}", "              Stream Name: {N2:K16A16}"}},
    /* 131 */ {true, {" *** WARNING: In a UA(LMTD)-type exchanger the process outlet temperature", "              is within{R1:F7.4} deg C of the process inlet.  The specified UA", "              results in very little temperature change in the process stream.", "              A new UA has been computed based the noted temperature change.", "              Block Name: {N1:K32A32}"}},
    /* 132 */ {false, {" *** ERROR: An xcrystallizer specification in gm solid/gm liquid cannot be ", "            achieved merely by changing the magnitude of feed flow. Since the ", "            specification is an intensive property, a feed addition stream with ", "            a different composition must be used.", "            Block Name: {N1:K32A32}"}},
    /* 133 */ {false, {" *** ERROR: For the specified xcrystallizer option, the feed addition stream", "            composition must be entered.", "            Block Name: {N1:K32A32}"}},
    /* 134 */ {false, {" *** ERROR: For the specified controller you are attempting to control", "            ORP.  However, ORP is only computed when redox is included", "            in the chemistry model.  In this case ORP will always be zero.", "            Block Name: {N1:K32A32}"}},
    /* 135 */ {false, {" *** ERROR: For the specified msmpr crystallizer block, the specified solid", "            species does not exist as an inflow:{N1:K16A16}", "            Block Name: {N2:K32A32}"}},
    /* 136 */ {false, {" *** ERROR: For the specified MSMPR crystallizer block, there is no ", "            solid formed at thermodynamic equilibrium.", "            Block Name: {N1:K32A32}"}},
    /* 137 */ {false, {" *** ERROR: For the specified MSMPR crystallizer block, there is more", "            than one solid formed at thermodynamic equilibrium.", "            Block Name: {N1:K32A32}"}},
    /* 138 */ {false, {" *** ERROR: For the specified MSMPR crystallizer block, there is one solid", "            formed at thermodynamic equilibrium, but not the solid specified.", "            Block Name: {N1:K32A32}"}},
    /* 139 */ {false, {" *** ERROR: For the specified MSMPR crystallizer block, no valid growth rate", "            was found with the specified parameters.", "            Block Name: {N1:K32A32}"}},
    /* 140 */ {true, {" *** WARNING: The exponent of the specific mass in the nucleation rate", "               equation is too close to 1.0 ({R1:F6.4}). The function is", "              undefined at that point. It will be set to 0.985", "               Block Name: {N1:K32A32}"}},
    /* 141 */ {true, {" *** WARNING: For the specified msmpr crystallizer block, an illegal nucleation ", "              rate constant was entered:{R1:1PE12.5}", "              The default value will be used.", "              Block Name: {N1:K32A32}"}},
    /* 142 */ {true, {" *** WARNING: For the specified msmpr crystallizer block, an illegal growth rate", "              constant (Form 1) was entered:{R1:1PE12.5}", "              The default value will be used.", "              Block Name: {N1:K32A32}"}},
    /* 143 */ {true, {" *** WARNING: For the specified msmpr crystallizer block, an illegal growth rate", "              constant (Form 2) was entered:{R1:1PE12.5}", "              The default value will be used.", "              Block Name: {N1:K32A32}"}},
    /* 144 */ {true, {" *** WARNING: The combination of DELTA L and LMAX results in NSIZE greater", "              than the maximum ({I1:I5}).  LMAX will be decreased to:{R1:F10.2}", "              Block Name: {N1:K32A32}"}},
    /* 145 */ {true, {" *** WARNING: The exponent of the specific mass in the nucleation rate", "               equation is too close to 1.0 ({R1:F6.4}). The function is", "              undefined at that point. It will be set to 1.015", "               BLOCK NAME: {N1:K32A32}"}},
    /* 146 */ {true, {" *** WARNING: For the specified MSMPR crystallizer block, an illegal exponent", "              of the specic mass in the nucleation rate equation was entered:", "              {R1:1PE12.5}.  The default value will be used.", "              Block Name: {N1:K32A32}"}},
    /* 147 */ {true, {" *** WARNING: For the specified MSMPR crystallizer block, an illegal exponent", "              of the specic mass in the nucleation rate equation was entered:", "              {R1:1PE12.5}.  The default value will be used.", "              Block Name: {N1:K32A32}"}},
    /* 148 */ {true, {" *** WARNING: For the specified MSMPR crystallizer block, an illegal", "              area shape factor was entered:{R1:1PE12.5}", "              The default value will be used.", "              Block Name: {N1:K32A32}"}},
    /* 149 */ {true, {" *** WARNING: For the specified MSMPR crystallizer block, an illegal", "              volume shape factor was entered:{R1:1PE12.5}", "              The default value will be used.", "              Block Name: {N1:K32A32}"}},
    /* 150 */ {true, {" *** WARNING: For the specified MSMPR crystallizer block, an illegal", "              density of crystals was entered:{R1:1PE12.5}", "              The default value will be used.", "              Block Name: {N1:K32A32}"}},
    /* 151 */ {false, {" *** ERROR: Salt missing from chemistry model in an electrolyzer block.", "            The chemistry model must contain (1) The salt, (2) O2,", "            (3) The halogen, (4) The hydroxide, and (5) H2.", "            Missing Salt: {N1:K16A16}", "            Block Name: {N2:K32A32}"}},
    /* 152 */ {false, {" *** ERROR: O2 missing from chemistry model in an electrolyzer block.", "            The chemistry model must contain (1) The salt, (2) O2,", "            (3) The halogen, (4) The hydroxide, and (5) H2.", "            Block Name: {N2:K32A32}"}},
    /* 153 */ {false, {" *** ERROR: The halogen is missing from chemistry model in an electrolyzer block.", "            The chemistry model must contain (1) The salt, (2) O2,", "            (3) The halogen, (4) The hydroxide, and (5) H2.", "            Missing Halogen: {N1:K16A16}", "            Block Name: {N2:K32A32}"}},
    /* 154 */ {false, {" *** ERROR: The hydroxide is missing from chemistry model in an electrolyzer block.", "            The chemistry model must contain (1) The salt, (2) O2,", "            (3) The halogen, (4) The hydroxide, and (5) H2.", "            Missing Hydroxide: {N1:K16A16}", "            Block Name: {N2:K32A32}"}},
    /* 155 */ {false, {" *** ERROR: H2 missing from chemistry model in an electrolyzer block.", "            The chemistry model must contain (1) The salt, (2) O2,", "            (3) The halogen, (4) The hydroxide, and (5) H2", "            Block Name: {N2:K32A32}"}},
    /* 156 */ {false, {" *** ERROR: The cation is missing from chemistry model in an electrolyzer block.", "            Missing Cation: {N1:K16A16}", "            Block Name: {N2:K32A32}"}},
    /* 157 */ {false, {" *** ERROR: The combined bioreactor and clarifier block is no longer available. ", "            Please enter two blocks, a bioreactor and a clarifier.", "            Block Name: {N1:K32A32}"}},
    /* 158 */ {true, {" *** WARNING: In a UA(LMTD)-type exchanger the heat transferred", "              based on UA(LMTD) does not equal the duty on the", "              block.", "              A new UA has been computed ", "              Block Name: {N1:K32A32}"}},
    /* 159 */ {false, {" *** ERROR: In a surface complexation adsorber, the solid is", "            not sufficiently hydrated.  You must add some of", "            the bulk fluid to the solid sorbent.", "            Block Name: {N1:K32A32}"}},
    /* 160 */ {false, {" *** ERROR: The column does not support the specified", "            kinetic model at this time", "            Block Name: {N1:K32A32}"}},
    /* 161 */ {false, {" *** ERROR: The anion is missing from chemistry model in an electrolyzer block.", "            Missing Anion: {N1:K16A16}", "            Block Name: {N2:K32A32}"}},
    /* 162 */ {true, {" *** WARNING: For the specified electrolyzer current, there is", "              insufficient salt in the anolyte inlet.", "                 Salt Flow (gmol/hr):     {R1:1PG12.5}", "                 Salt Required (gmol/hr): {R2:1PG12.5}", "              Salt: {N1:K16A16}", "              Block Name: {N2:K32A32}"}},
    /* 163 */ {false, {" *** ERROR: For the specified electrolyzer current, there is", "            insufficient water in the anolyte inlet.", "               Water Flow (gmol/hr):     {R1:1PG12.5}", "               Minimum Water Required (gmol/hr): {R2:1PG12.5}", "            There must be more than the minimum to result in an aqueous", "            solution in the anolyte outlet.", "            Block Name: {N1:K32A32}"}},
    /* 164 */ {true, {" *** WARNING: The ionic strength of the anolyte outlet is high.", "                 Ionic Strength: {R1:1PG12.5}", "              Block Name: {N1:K32A32}"}},
    /* 165 */ {true, {" *** WARNING: There is solid formation in the electrolyzer anolyte stream.", "                 Solid in anolyte inlet (gmol/hr):     {R1:1PG12.5}", "                 Solid in anolyte outlet (gmol/hr):    {R2:1PG12.5}", "              Block Name: {N1:K32A32}"}},
    /* 166 */ {false, {" *** ERROR: Electrolyzer option 1 was selected but no area was entered.", "            Block Name: {N1:K32A32}"}},
    /* 167 */ {false, {" *** ERROR: Electrolyzer option 2 was selected but no salt conversion", "            was entered.", "            Block Name: {N1:K32A32}"}},
    /* 168 */ {false, {" *** ERROR: The Layered Settling Model in the Clarifier Block", "            has not converged in the maximum iterations.  Please", "            check the Area, Underflow and Settling parameters.", "            Block Name: {N1:K32A32}"}},
    /* 169 */ {false, {" *** ERROR: An all solid stream has been specified with a solid ", "            missing in the chemistry model.", "            Solid Name: {N1:K16A16}"}},
    /* 170 */ {false, {" *** ERROR: Negative stream flow rate in stream {N1:T}{R1:G13.5} mol/hr"}},
    /* 171 */ {false, {" *** ERROR: Electrodialysis block did not converge "}},
    /* 172 */ {false, {" *** ERROR: Neutralizer block not completely specified "}},
    /* 173 */ {false, {" *** ERROR: Clarifier block not run without bioreactions"}},
    /* 174 */ {false, {" *** ERROR: Membrane block not run with vapor or 2nd liquid", "            phase in the feed"}},
    /* 175 */ {false, {" *** ERROR: Total number of inflow species less equal zero "}},
    // Code 176 has no text of its own; it is kept with the textless codes 120-122: nothing is
    // printed and it counts as an error, the safe reading of an unknown block failure.
    /* 176 */ {false, {}},
    /* 177 */ {false, {" *** ERROR: SCRATCH PAD EXISTED"}},
    /* 178 */ {false, {" *** ERROR: Errors in reading the DBS file in BLMAIN1"}},
    /* 179 */ {false, {" *** ERROR: Not a valid calculation order.", "     A feedback controller block is changing a block down stream.", "     Block Name       : {N1:K32A32}", "     Down stream block: {N2:K32A32}"}},
    /* 180 */ {true, {" *** WARNING: Solids present at PUMP block inlet:{N1:A32}"}},
    /* 181 */ {true, {" ***WARNING: Vapor present in stream at inlet conditions, pump cavitation possible:{N1:A32}"}},
    /* 182 */ {true, {" ***WARNING: Flow rate lies outside curve, using nearest data point:{N1:A32}"}},
    /* 183 */ {true, {" ***WARNING: NPSHa Calculation Failure, Failed to obtain stream vapor pressure:{N1:A32}"}},
    /* 184 */ {true, {"  ***WARNING: NPSHa is less than NPSHRr:{N1:A32}"}},
    /* 185 */ {true, {"  ***WARNING: Main (P,H) calculation failure, using (T,P) Flash instead:{N1:A32}"}},
    /* 186 */ {true, {" *** WARNING: Tear stream may have converged with zero mass flow:{N1:A32}"}},
}};

// The field name C stands for the message code itself and is used in this template alone. Twelve
// columns hold any 32 bit int, since the longest, -2147483648, takes eleven.
constexpr std::string_view kUnknownCode = " *** ERROR: UNKNOWN ENGINE MESSAGE CODE{C:I12}";

// Codes 56 to 59: the texts before the point number; the temperature and pressure follow.
const std::array<const char*, 4> kProfileHead = {
    " **  ERROR: INCONSISTENT ENTHALPY PROFILE AT POINT(", " **  ERROR: INTERPOLATION FAILED AT POINT(",
    " **  WARNING: INTERPOLATION DONE AT POINT(", " **  WARNING: ENTHALPY CORRECTED AT POINT("};

// Decides which ERRPRS codes raise NWARN. The list stands on its own and is not derived from the
// texts, so a new warning text has to be entered here as well if it is to be counted. The argument
// must already be mapped: ERRPRS passes 1 for a code outside 1 to 67, which makes such a code
// count as a warning. Codes 58 and 59 are absent because ERRPRS counts them in NPRFWN instead.
bool counted_warning(int code) {
  switch (code) {
    case 1: case 2: case 4: case 5: case 17: case 18: case 19: case 20: case 21:
    case 33: case 37: case 41: case 52: case 55: case 65:
      return true;
    default:
      return false;
  }
}

// Reads the digits of s from position i and moves i to the first character after them. On "K16A32"
// with i = 1 it returns 16 and leaves i = 3, at the 'A'. If no number starts at i, from_chars
// leaves v alone, so the result is 0 and i does not move; a number too large for int also gives 0,
// but i still passes its digits. The caller must keep i within s, because the start pointer is
// formed without a check.
int parse_int(std::string_view s, std::size_t& i) {
  int v = 0;
  const auto r = std::from_chars(s.data() + i, s.data() + s.size(), v);
  i = static_cast<std::size_t>(r.ptr - s.data());
  return v;
}

// Formats one template field: var names the argument and d is a format in the Fortran style, such
// as I3, F7.2, 1PG12.6 or A16. The descriptor is read from left to right with i as the cursor, so
// the order of the parsing steps below is the grammar. Besides the Fortran forms there are two
// local ones: T for a text without its trailing blanks, and KnAw for a text cut to n characters
// before it is formatted. An unsuitable name or an unknown letter goes to runtime_fatal, since it
// can come only from a mistake in a template.
std::string field(std::string_view var, std::string_view d, const MessageArgs& a) {
  // T names occur in the ERRPRS table and N names in the block table, but both read the same two
  // arguments. The lookup is a lambda so that it runs just in the branches that need a text; done
  // up front, it would reject a field such as I1.
  auto text = [&]() -> std::string_view {
    if (var == "T1" || var == "N1") return a.t1;
    if (var == "T2" || var == "N2") return a.t2;
    base::runtime_fatal("message field " + std::string(var) + " is not a text");
  };
  // Looked up late for the same reason as text: for a descriptor like A16 the name is T1 or N1,
  // which is not a real.
  auto real = [&]() -> double {
    if (var == "R1") return a.r1;
    if (var == "R2") return a.r2;
    base::runtime_fatal("message field " + std::string(var) + " is not a real");
  };
  // Must come before the parsing, because this form has no width digits to read. It suits a name
  // in the middle of a sentence, as in code 52, where padding would leave a gap before the next
  // word.
  if (d == "T") return std::string(base::trim_right(text()));
  std::size_t i = 0;
  int scale = 0;
  // Fortran scale factor: with 1P the exponent form shows one digit before the decimal point. For
  // "1PG12.6" this sets scale to 1 and i to 2, so that the next character read is the 'G'. Without
  // the prefix, i stays 0 and the letter is the first character.
  if (d.substr(0, 2) == "1P") {
    scale = 1;
    i = 2;
  }
  // Takes the format letter and leaves i on the first digit of the width. The descriptor must
  // still hold a character at this point, because the index is not checked.
  const char kind = d[i++];
  // Two numbers follow this letter, the cut length and then the print width, so the branch does
  // its own parsing. For "K16A32" the cursor goes from 1 to 3 after the 16, to 4 past the 'A', and
  // to 6 after the 32: sixteen characters of the text are formatted in a field of 32.
  if (kind == 'K') {
    const int k = parse_int(d, i);
    ++i;  // 'A'
    const int w = parse_int(d, i);
    // The cut text goes through a fixed length string and the first k columns are then taken from
    // that, so fmt_A is given the columns of a fixed length name instead of the caller's text at
    // its own length. The length k has to stay within the 256 columns of this string; the tables
    // use 12, 16, 32 and 60.
    const base::FString<256> cut(text().substr(0, std::min<std::size_t>(text().size(), static_cast<std::size_t>(k))));
    return base::fmt_A(cut.view().substr(0, static_cast<std::size_t>(k)), w);
  }
  const int w = parse_int(d, i);
  if (kind == 'A') return base::fmt_A(text(), w);
  if (kind == 'I') {
    // A name other than C, I1 or I2 yields 0 here, whereas the text and real lookups call
    // runtime_fatal. A misspelt integer field therefore shows up as a 0 in the message and not as
    // a stop.
    const int v = var == "C" ? a.code : var == "I1" ? a.i1 : var == "I2" ? a.i2 : 0;
    return base::fmt_I(v, w);
  }
  // Steps over the point between width and decimals. For "G13.6" the cursor is at 3 after the
  // width 13, moves to 4, and the next call reads 6. The character itself is not checked.
  ++i;  // '.'
  const int dd = parse_int(d, i);
  // Just the real forms arrive here, because A, I, K and T have returned. Scale is handed to E and
  // G but not to F, so a 1P prefix on an F field would have no effect. The default catches letters
  // the parser does not know, after it has skipped over their digits.
  switch (kind) {
    case 'F': return base::fmt_F(real(), w, dd);
    case 'E': return base::fmt_E(real(), w, dd, scale);
    case 'G': return base::fmt_G(real(), w, dd, scale);
    default: base::runtime_fatal("unknown message field form " + std::string(d));
  }
}

// The message buffer of ERRPRS, created with 20 lines when absent (or too short for a message).
base::Array<base::C80, 1>& msgbuf() {
  auto& b = data::CGEN2B.MSGBUF;
  // Twenty is the number of lines errprs_buffer copies, so a shorter array must not be handed out.
  // A longer one is kept as it is. The array lives in a shared record, which is why the test is
  // repeated on each access and not made once at the start. The reset covers the case of an array
  // that is allocated but too short; its old content is given up.
  if (!b.allocated() || b.size() < 20) {
    b.reset();
    b.allocate(20);
  }
  return b;
}
int g_msgnl = 0;
// Holds the last block message, with the first line left blank and the text from index 1 on. Its
// 20 lines are fixed: the code in this unit clears and fills them but does not resize the vector,
// and the loops in BLERRP index it up to 19.
std::vector<base::C256> g_blkbuf(20);

// Restores the four stream variables that a message may change for one call.
struct StreamState {
  // The values found on entry. A switch that ERRPRS may overwrite for one call has to be added in
  // three places: here, in the constructor and in the destructor.
  int iprtrm, itrmun, iprbou, ibouun;
  // Saves at construction, so the object must be created before the first of these variables is
  // changed.
  StreamState()
      : iprtrm(data::CSERVS.IPRTRM), itrmun(data::CSERVS.ITRMUN), iprbou(data::CSERVS.IPRBOU),
        ibouun(data::CSERVS.IBOUUN) {}
  // Runs on each way out of the function that holds the object, the early returns included, so no
  // return statement has to restore anything itself. It also runs when an exception passes through
  // the function.
  ~StreamState() {
    data::CSERVS.IPRTRM = iprtrm;
    data::CSERVS.ITRMUN = itrmun;
    data::CSERVS.IPRBOU = iprbou;
    data::CSERVS.IBOUUN = ibouun;
  }
  // Copying is ruled out because the destructor of a second object would write the saved values
  // back once more, at a moment when they may have been changed on purpose.
  StreamState(const StreamState&) = delete;
  StreamState& operator=(const StreamState&) = delete;
};

// Requires all four arrays and not just a pair, because the callers choose between the warning and
// the error pair after this test. It says nothing about sizes, so collect and BLERRP check the
// bounds themselves.
bool lists_present() {
  const auto& g = data::CGEN56;
  return g.IWRNCD.allocated() && g.IERRCD.allocated() && g.CWRNLN.allocated() && g.CERRLN.allocated();
}

// Formats message ICODE into the buffer; returns its line count.
int format_engine_message(int ICODE, const MessageArgs& a) {
  auto& buf = msgbuf();
  // Clears the whole buffer and not just the lines about to be filled, since collect and
  // errprs_buffer read past the line count. Without this, a one line message would still show the
  // tail of a longer one before it.
  for (auto& l : buf) l.clear();
  // Handled ahead of the table, where these four codes have empty entries and would be reported as
  // unknown. The subtraction maps 56 to index 0 and 59 to index 3 of kProfileHead.
  if (ICODE >= 56 && ICODE <= 59) {
    // Here I1 is the point number, R1 the temperature in K and R2 the pressure in Pa. With code 57
    // and I1 = 3 the text contains "AT POINT( 3 ) | T = ". Both reals are formatted in 16 columns
    // with scale 1 and then trimmed, so the spacing comes from the literals alone.
    std::string t = " " + std::string(kProfileHead[static_cast<std::size_t>(ICODE - 56)]) + " " +
                    std::to_string(a.i1) + " ) | T = " + std::string(base::trim(base::fmt_E(a.r1, 16, 8, 1))) +
                    "  K, P = " + std::string(base::trim(base::fmt_E(a.r2, 16, 8, 1))) + "  Pa";
    // The text is cut at column 80 to fit the 80 column buffer lines; the min keeps the count
    // within a shorter text.
    buf(1) = std::string_view(t).substr(0, std::min<std::size_t>(t.size(), 80));
    // The test is needed because substr throws out_of_range when the start lies beyond the end, as
    // 80 would for a text of 70 characters.
    if (t.size() > 80) buf(2) = std::string_view(t).substr(80);
    return 1;
  }
  // The text is put into the buffer, where collect and errprs_buffer find it, but the count 0
  // keeps the print loops in ERRPRS from writing it. This code also has an empty table entry, so
  // the branch has to come before the table lookup.
  if (ICODE == 54) {
    buf(1) = "ERROR: Case aborted by User ";
    return 0;
  }
  // A code outside 1 to 67 reports the message of code 1 (a caller's code is not refused);
  // the codes inside the range without a text (47, 48) say that they are unknown.
  if (ICODE < 1 || ICODE > 67) return format_engine_message(1, a);
  // The index is in range because the test above has sent other codes away. Code 54 and codes 56
  // to 59 have returned as well, so an empty entry here means a code that really has no text.
  const bool known = !kErrprsText[static_cast<std::size_t>(ICODE)].empty();
  if (!known) {
    // The code reaches the template through a.code, not through a numbered argument, so the
    // caller's I1 and I2 play no part in this text.
    buf(1) = expand_message_line(kUnknownCode, a);
    return 1;
  }
  const auto& lines = kErrprsText[static_cast<std::size_t>(ICODE)];
  // The template vector counts from 0 and the buffer from 1, so lines[0] goes to buf(1). The
  // longest text in the table has four lines, well inside the 20 that msgbuf guarantees.
  for (std::size_t i = 0; i < lines.size(); ++i) buf(static_cast<base::idx>(i) + 1) = expand_message_line(lines[i], a);
  return static_cast<int>(lines.size());
}

// Files the message that now stands in the buffer under ICODE, so it has to be called after
// format_engine_message and before the next message. Without the lists, or with a text array that
// has fewer entries than the code array, it does nothing, and the counters stay as they are too.
void collect(int ICODE) {
  if (!lists_present()) return;
  auto& g = data::CGEN56;
  const auto& buf = msgbuf();
  // The kind is read from the first line of the formatted text. The colon is part of the search,
  // so the word alone does not make a warning, and a text that carries it on a later line is filed
  // as an error. This rule is separate from counted_warning: a message can enter the warning list
  // without raising NWARN.
  const bool warning = base::index(buf(1).view(), "WARNING:") != 0;
  // Codes, text and counter are three parts of one list and must be picked by the same test. They
  // are references, so the assignments below change the shared record directly.
  auto& codes = warning ? g.IWRNCD : g.IERRCD;
  auto& text = warning ? g.CWRNLN : g.CERRLN;
  int& count = warning ? g.NWRNLS : g.NERRLS;
  // The capacity is taken from the code array, because the host record and not this code sets the
  // size of the lists.
  const int maxmsg = static_cast<int>(codes.size());
  // The second extent of the text array counts messages and the first counts lines per message.
  // Stopping here keeps text(l, count) in range for each count up to maxmsg.
  if (maxmsg < 1 || text.extent(2) < maxmsg) return;
  // The counter stops at the capacity, and from then on new messages overwrite the last slot. With
  // room for 3 messages, the fourth gives min(4, 3) = 3 and replaces the third. The counter thus
  // tells how many slots are filled, not how many messages there were.
  count = std::min(count + 1, maxmsg);
  codes(count) = ICODE;
  const int maxlines = static_cast<int>(text.extent(1));
  // Writes each line of the slot, not just those with a text, so that nothing remains of a message
  // stored there before. Lines beyond the size of the buffer are set to blank instead of being
  // read from it.
  for (int l = 1; l <= maxlines; ++l) text(l, count) = l <= buf.size() ? buf(l).view() : "";
}

}  // namespace

// Copies a template and replaces each field of the form {name:format} by its formatted argument.
// The index i marks the first character not yet handled. A template " EXCEEDS{I1:I3}." gives three
// pieces: the text before the brace, field I1 in format I3, and the full stop. An empty template
// gives an empty string. Argument text is appended without being scanned again, so a brace inside
// a stream name is printed as it is and does not start a field.
std::string expand_message_line(std::string_view tmpl, const MessageArgs& a) {
  std::string out;
  std::size_t i = 0;
  while (i < tmpl.size()) {
    const std::size_t b = tmpl.find('{', i);
    // No further field: the rest of the template is plain text, or the whole of it if it has no
    // fields at all.
    if (b == std::string_view::npos) {
      out.append(tmpl.substr(i));
      break;
    }
    // Text between the previous field and this one. It is empty when two fields touch, as in the
    // second line of block code 19.
    out.append(tmpl.substr(i, b - i));
    // Both searches start at the opening brace, so a colon earlier in the line, such as the one
    // after ERROR, is not taken for the separator.
    const std::size_t c = tmpl.find(':', b);
    const std::size_t e = tmpl.find('}', b);
    // The order test matters as well as the presence of both characters: in "{I1} FOR:" a colon
    // exists, but it lies behind the closing brace and belongs to the plain text.
    if (c == std::string_view::npos || e == std::string_view::npos || c > e)
      base::runtime_fatal("malformed message field in \"" + std::string(tmpl) + "\"");
    // Cuts out the two parts without their punctuation. For "{I1:I3}" at b = 0 the colon is at 3
    // and the brace at 6, which gives substr(1, 2) = "I1" and substr(4, 2) = "I3".
    out += field(tmpl.substr(b + 1, c - b - 1), tmpl.substr(c + 1, e - c - 1), a);
    // Continues behind the closing brace. Since e is larger than i, each pass moves forward and
    // the loop ends.
    i = e + 1;
  }
  return out;
}

// Returns a copy of the first 20 lines, which a later message cannot change. Going through msgbuf
// ensures that 20 lines exist even when no message has been formatted yet, so the end of the range
// is valid. Lines after the message are blank, because the formatter clears the buffer first.
std::vector<base::C80> errprs_buffer() {
  const auto& b = msgbuf();
  return std::vector<base::C80>(b.begin(), b.begin() + 20);
}
// Belongs to the text in errprs_buffer as long as both are read after the same ERRPRS call. It
// starts at 0 and keeps its value through calls that return before formatting.
int errprs_line_count() { return g_msgnl; }

// Reports one engine message. The order is fixed: suppression and saving come first, then counting
// and formatting, then the mode overrides, and last the choice between collecting and writing. A
// message that is collected is not written, but a written one may go to three outputs, each with
// its own switch and unit. ICODE selects the template, and the other arguments are used just as
// far as that template has fields for them.
void ERRPRS(int ICODE, int I1, int I2, double R1, double R2, std::string_view TEXT1, std::string_view TEXT2) {
  auto& s = data::CSERVS;
  // Looks unused but must stay, and must stay ahead of the mode branches: its destructor undoes
  // the redirections they make. Without it, one message in mode 6 or 8 would leave the later
  // output redirected.
  const StreamState keep;
  // A positive value silences the message completely: it is neither counted, saved nor formatted,
  // and the buffer keeps the previous text.
  if (s.NMSUPP > 0) return;
  // Stores the arguments instead of reporting them, so that the message can be issued later from
  // the record. There is room for one message, and a second call in this state replaces the first.
  // Counters and buffer are not touched.
  if (s.IMSAVE == 1) {
    s.MSGSAV_CODE = ICODE;
    s.MSGSAV_I1 = I1;
    s.MSGSAV_I2 = I2;
    s.MSGSAV_R1 = R1;
    s.MSGSAV_R2 = R2;
    s.MSGSAV_TEXT1 = TEXT1;
    s.MSGSAV_TEXT2 = TEXT2;
    return;
  }
  // A message that is reported at once cancels the code saved earlier. Just the code is reset; the
  // other saved fields keep their old values, so MSGSAV_CODE has to be tested before they are
  // used.
  s.MSGSAV_CODE = 0;
  // Outside modes 6 and 8 the counts cover the current message alone: after the call NWARN is 0 or
  // 1, whatever it was before. In those two modes the counts add up over successive messages, and
  // nothing here sets them back. The reset has to come before the increment further down, or it
  // would wipe out the warning just counted.
  if (s.ICMODE != 6 && s.ICMODE != 8) {
    s.NBLERR = 0;
    s.NWARN = 0;
  }
  const MessageArgs args{ICODE, I1, I2, R1, R2, TEXT1, TEXT2};
  // Fills the shared buffer and yields the number of lines to print, which is not the same as the
  // number of lines that hold text: code 54 returns 0. All later steps read the text from the
  // buffer again.
  const int NL = format_engine_message(ICODE, args);
  g_msgnl = NL;
  // A code outside 1 to 67 stands for code 1 in the count as in the text.
  if (counted_warning(ICODE < 1 || ICODE > 67 ? 1 : ICODE)) ++s.NWARN;
  // The profile messages have counters of their own: 56 and 57 are errors, 58 and 59 warnings, in
  // line with the wording in kProfileHead. None of the four is listed in counted_warning, so a
  // profile warning is not counted twice.
  if (ICODE == 56 || ICODE == 57) ++s.NPRFER;
  if (ICODE == 58 || ICODE == 59) ++s.NPRFWN;

  // This mode brings its own value for the terminal switch and leaves the units alone. The change
  // lasts until the function returns.
  if (s.ICMODE == 6) {
    s.IPRTRM = s.IPRCM6;
  } else if (s.ICMODE == 8) {
    // Writes the heading while neither an error nor a warning has been counted. The message itself
    // is already in NWARN at this point if it counts as a warning, so the heading is then left
    // out. BLERRP writes the same heading and raises NBLERR, which keeps it from being repeated
    // here after a block error.
    if (s.NWARN == 0 && s.NBLERR == 0 && s.IMCOLL == 0 && s.IMRKUN >= 1 && !s.LNOMRK)
      base::units().write(s.IMRKUN, "$ERROR");
    // For this call the terminal output is tied to IMRKUN, with IPRHST as its switch. Setting
    // IBOUUN to LCFILO also decides the branch taken further down, where an equal unit selects
    // BOUWRITER.
    s.IPRTRM = s.IPRHST;
    s.ITRMUN = s.IMRKUN;
    s.IBOUUN = data::CTRA2A.LCFILO;
  }
  // In collecting mode the function ends here, so the output units get nothing. The value 1 stores
  // the message; any other value that is not 0 drops it after it has been counted. A negative code
  // is formatted and counted like code 1 but not stored, while code 0 is stored under 0.
  if (s.IMCOLL != 0) {
    if (s.IMCOLL == 1 && ICODE >= 0) collect(ICODE);
    return;
  }
  const auto& msg = msgbuf();
  auto& lb = data::CTRA2K.LINBUF;
  // Two lines more than the message, because BOUWRITER is given one line before the text and one
  // after it. A message of 3 lines needs 5. If LINBUF is missing or shorter, the outputs that
  // depend on it are skipped, and the direct writes below still take place.
  const bool have_lb = lb.allocated() && lb.size() >= NL + 2;
  // Needs both a switch that is on and a unit of at least 1. IBOUUN may be the value set by mode 8
  // above and not the one the caller had.
  if (s.IPRBOU != 0 && s.IBOUUN >= 1) {
    // When the unit is LCFILO, the text goes through BOUWRITER with its tag and is not written
    // directly. The second branch tests the unit again instead of using a plain else, so that a
    // missing LINBUF does not turn into a direct write to LCFILO.
    if (s.IBOUUN == data::CTRA2A.LCFILO && have_lb) {
      for (int l = 1; l <= NL; ++l) lb(l + 1) = msg(l).view();
      BOUWRITER(s.IBOTAG, lb.ref(), NL + 2);
    } else if (s.IBOUUN != data::CTRA2A.LCFILO) {
      // The direct form puts a line with one blank before and after the text, also when the count
      // is 0 and there is no text between them.
      base::units().write(s.IBOUUN, " ");
      for (int l = 1; l <= NL; ++l) base::units().write(s.IBOUUN, msg(l).view());
      base::units().write(s.IBOUUN, " ");
    }
  }
  // Independent of the block above, so the same message can go to both places. Modes 6 and 8 have
  // replaced the switch by now, and mode 8 also the unit.
  if (s.IPRTRM != 0 && s.ITRMUN >= 1) {
    WRLINE("\r\n");
    for (int l = 1; l <= NL; ++l) WRLINE(msg(l).view());
    WRLINE("\r\n");
  }
  // Comparing the two units avoids writing the message twice to the same one. The comparison uses
  // the unit in force for this call, which in mode 8 is LCFILO. This output has no direct form, so
  // it depends on LINBUF being large enough.
  if (s.IPROUE != 0 && s.IOUEUN >= 1 && s.IOUEUN != s.IBOUUN && have_lb) {
    OUEWRITER(s.IOUTAG, lb.ref(), 1);
    for (int l = 1; l <= NL; ++l) lb(l) = msg(l).view();
    OUEWRITER(s.IOUTAG, lb.ref(), NL);
    OUEWRITER(s.IOUTAG, lb.ref(), 1);
  }
}

// Returns the live buffer and not a copy, unlike errprs_buffer. The next BLERRP call clears it,
// even one that reports nothing, so a caller that wants to keep the text must copy it first. The
// text starts at index 1.
const std::vector<base::C256>& blerrp_buffer() { return g_blkbuf; }

// The range test comes first and stops the evaluation, because a negative code cast to size_t
// would become a huge index. Codes outside the table give false, the same answer as for an error,
// so false alone does not show that a code exists.
bool blerrp_is_warning(int ICODE) {
  return ICODE >= 1 && ICODE <= 186 && kBlerrpText[static_cast<std::size_t>(ICODE)].warning;
}

// Reports one block message on unit IMRKUN and, where they are available, also through BOUWRITER
// and the lists in CGEN56. Each message is first counted as an error and moved to the warnings
// near the end if its flag says so. There are two pairs of counters: NBLERR and NBLWRN count
// without a limit, while NERRLS and NWRNLS follow the lists and stop at their capacity. Unlike
// ERRPRS, it does not reset any counter.
void BLERRP(int ICODE, int IVAL1, int IVAL2, double RVAL1, double RVAL2, std::string_view NAME1,
            std::string_view NAME2) {
  auto& s = data::CSERVS;
  // Done before the early returns on purpose of the result: after a suppressed or rejected call,
  // blerrp_buffer shows blank lines and not the text of an earlier message.
  for (auto& l : g_blkbuf) l.clear();
  if (s.NMSUPP > 0) return;
  // Codes outside 1 to 186 are dropped without a count, whereas ERRPRS replaces an unknown code by
  // code 1. This test also protects the table lookup below. LNOMRK switches off the whole message
  // here, not just the write to IMRKUN.
  if (ICODE <= 0 || ICODE > 186 || s.LNOMRK) return;
  // The heading goes out once, ahead of the first block message. The test has to stand before the
  // increment that follows, otherwise NBLERR would already be 1 and the heading would not appear.
  if (s.NBLERR == 0 && s.NBLWRN == 0) base::units().write(s.IMRKUN, "$ERROR");
  ++s.NBLERR;
  // The lists are used when the host switch is 1 and all four arrays exist. The switch alone is
  // enough for the list counters, which are kept even without arrays.
  const bool lists = s.IHOSTL == 1 && lists_present();
  auto& g = data::CGEN56;
  // Kept so that a warning can take back the increment below exactly. Subtracting 1 would be wrong
  // for a full list: with a capacity of 10 and a count of 10, min(11, 10) stays 10, and
  // subtracting would leave 9.
  const int nerr_before = g.NERRLS;
  // One limit serves both lists, so the smaller capacity is used: with 50 error slots and 30
  // warning slots, both stop at 30. Without lists it is 0, which also fails the entry test further
  // down.
  const int maxmsg = lists ? static_cast<int>(std::min(g.IERRCD.size(), g.IWRNCD.size())) : 0;
  // Without arrays there is no slot to protect, so the counters may go on counting. With arrays
  // they stop at the capacity, and the last slot is then used again for later messages.
  const int limit = lists ? maxmsg : std::numeric_limits<int>::max();
  if (s.IHOSTL == 1) g.NERRLS = std::min(g.NERRLS + 1, limit);

  const BlockText& msg = kBlerrpText[static_cast<std::size_t>(ICODE)];
  const MessageArgs args{ICODE, IVAL1, IVAL2, RVAL1, RVAL2, NAME1, NAME2};
  // One more than the template count, for the blank line in front. A text of 3 lines gives n = 4,
  // and a code without a text gives n = 1, so that the fill loop does not run.
  const int n = static_cast<int>(msg.lines.size()) + 1;
  for (int l = 2; l <= n; ++l) g_blkbuf[static_cast<std::size_t>(l - 1)] = expand_message_line(msg.lines[static_cast<std::size_t>(l - 2)], args);
  auto& lb = data::CTRA2K.LINBUF;
  // Each condition guards something: a unit that is set, a text to print, and a LINBUF that exists
  // and holds n lines. If one fails, this output is skipped and the others go on.
  if (data::CTRA2A.LCFILO > 0 && !msg.lines.empty() && lb.allocated() && lb.size() >= n) {
    for (int l = 1; l <= n; ++l) lb(l) = g_blkbuf[static_cast<std::size_t>(l - 1)].view();
    BOUWRITER(s.IBOTAG, lb.ref(), n);
  }
  // Takes the message out of the error count and puts it into the warning count. This must happen
  // before the list entry is written, because the entry stores these counts.
  if (msg.warning) {
    --s.NBLERR;
    ++s.NBLWRN;
  }
  if (s.IHOSTL == 1) {
    // For an error the slot is the count already raised above; a warning replaces it in the next
    // step.
    int entry = g.NERRLS;
    if (msg.warning) {
      // Puts the error counter back to its value on entry and raises the warning counter under the
      // same limit. With 2 errors listed, a warning takes NERRLS from 2 to 3 and back to 2, and
      // uses the next slot of the warning list instead.
      g.NERRLS = nerr_before;
      g.NWRNLS = std::min(g.NWRNLS + 1, limit);
      entry = g.NWRNLS;
    }
    // The range test is still needed after the limit: the counters are shared and could come in
    // below 0, and with a capacity of 0 the slot number is 0. A code without a text passes through
    // the counters but leaves its slot unwritten.
    if (lists && !msg.lines.empty() && entry >= 1 && entry <= maxmsg) {
      // Selects the text array by the same flag as the code array. The number stored beside the
      // text is the running count of block errors or warnings, not ICODE, which differs from what
      // collect stores.
      auto& text = msg.warning ? g.CWRNLN : g.CERRLN;
      (msg.warning ? g.IWRNCD : g.IERRCD)(entry) = msg.warning ? s.NBLWRN : s.NBLERR;
      const int maxlines = static_cast<int>(text.extent(1));
      int l = 1;
      // Packs the lines with text to the top of the slot. The first buffer line is blank and is
      // skipped, so g_blkbuf[1] ends up in text(1, entry). A blank line in the middle is left out
      // as well, and lines beyond the slot's height are dropped.
      for (const auto& line : g_blkbuf) {
        if (line.blank()) continue;
        if (l > maxlines) break;
        text(l++, entry) = line.view();
      }
      // Continues from where the copy stopped and blanks the rest, since a slot that is used again
      // may still hold a longer message.
      for (; l <= maxlines; ++l) text(l, entry).clear();
    }
  }
  // Separates this message from the one before. It is written for textless codes too, which then
  // add nothing else on this unit.
  base::units().write(s.IMRKUN, "");
  // Starts at the second line, as the first is blank, and ends at the first blank line after the
  // text. Unlike the list copy above, it stops there and does not skip, so a template line should
  // not expand to blanks alone. The bound 20 is the size of g_blkbuf and is tested before the line
  // is read. Trimming avoids writing the unused part of the 256 columns.
  for (int l = 2; l <= 20 && !g_blkbuf[static_cast<std::size_t>(l - 1)].blank(); ++l)
    base::units().write(s.IMRKUN, g_blkbuf[static_cast<std::size_t>(l - 1)].trimmed());
}

}  // namespace elec
