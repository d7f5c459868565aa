ardour {
	["type"]    = "dsp",
	name        = "Impulsion essai",
	category    = "Utility",
	license     = "GPL",
	author      = "Korvane",
	description = [[Test source: one sample of 0.5 on the first channel at a timeline sample while the transport rolls.]]
}

function dsp_ioconfig ()
	return { { audio_in = -1, audio_out = -1 } }
end

function dsp_params ()
	return { { ["type"] = "input", name = "Position", min = 0, max = 100000000, default = 96000, integer = true } }
end

function dsp_run (ins, outs, n_samples)
	local ctrl = CtrlPorts:array ()
	for c = 1, #outs do
		ARDOUR.DSP.memset (outs[c], 0, n_samples)
	end
	if not Session:transport_rolling () then return end
	local debut = Session:transport_sample ()
	local cible = math.floor (ctrl[1] + 0.5)
	if cible >= debut and cible < debut + n_samples then
		outs[1]:array ()[cible - debut + 1] = 0.5
	end
end
